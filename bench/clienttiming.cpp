/*
 * Times statements in the engines' own command-line clients as a yardstick. shellMs and psqlMs
 * each build a script that sends rows to /dev/null, turns timing on, runs the statement and quits,
 * and pass it to runClient. statementWithValues writes a query's current parameter values into its
 * SQL as literals, because neither client takes parameters; clientMs joins the two and uses psql
 * whenever a server string is given.
 */
#include "clienttiming.h"

#include "benchsupport.h"

#include "db/query.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {

// Starts the client afresh for each of five runs and pipes the script to its standard input,
// closing it so the script's quit is reached. Each run's first capture times toMs is its
// milliseconds, and the median of the five is returned. Gives -1 as soon as the client fails to
// start or one run's output lacks the pattern.
double runClient(const QString& program, const QStringList& args, const QString& script,
                 const QString& timePattern, double toMs) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted()) return -1;
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        const auto m = QRegularExpression(timePattern).match(out);
        if (!m.hasMatch()) return -1;
        times.push_back(m.captured(1).toDouble() * toMs);
    }
    return median(std::move(times));
}

// NULL for null or invalid values, stored date text in quotes (a date at makeDateTime's time),
// numbers bare, a Currency as its raw integer, else quoted text with quotes doubled: it's becomes
// 'it''s'.
QString literal(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return QStringLiteral("'%1'").arg(rules::formatStoredDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return QStringLiteral("'%1'").arg(rules::formatStoredDateTime(rules::makeDateTime(v.toDate())));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return QString::number(v.value<rules::Currency>().raw());
    return QStringLiteral("'%1'").arg(v.toString().replace(QLatin1Char('\''), QStringLiteral("''")));
}

} // namespace

QString statementWithValues(const db::Query& query) {
    // ":name", but not the second colon of a server's "::type" cast.
    static const QRegularExpression parameter(QStringLiteral("(?<!:):([A-Za-z_]\\w*)"));
    QString out;
    qsizetype from = 0;
    for (auto it = parameter.globalMatch(query.sql()); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(query.sql()).mid(from, m.capturedStart() - from);
        // A name the query has no parameter for stays as written, colon included.
        out += query.hasParam(m.captured(1)) ? literal(query.param(m.captured(1))) : m.captured();
        from = m.capturedEnd();
    }
    out += QStringView(query.sql()).mid(from);
    return out;
}

double clientMs(const db::Query& query, const QString& file, const QString& server) {
    const QString sql = statementWithValues(query);
    return server.isEmpty() ? shellMs(file, sql) : psqlMs(server, sql);
}

double shellMs(const QString& file, const QString& sql) {
    return runClient(QStringLiteral("sqlite3"), {file},
                     QStringLiteral(".output /dev/null\n.timer on\n%1;\n.quit\n").arg(sql),
                     QStringLiteral("Run Time: real ([0-9.]+)"), 1000.0);
}

double psqlMs(const QString& connection, const QString& sql) {
    return runClient(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), connection},
                     QStringLiteral("\\o /dev/null\n\\timing on\n%1;\n\\q\n").arg(sql),
                     QStringLiteral("Time: ([0-9.]+) ms"), 1.0);
}
