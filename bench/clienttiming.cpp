#include "clienttiming.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

double clientMs(const QString& program, const QStringList& args, const QString& script,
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
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

double shellMs(const QString& file, const QString& sql) {
    return clientMs(QStringLiteral("sqlite3"), {file},
                    QStringLiteral(".output /dev/null\n.timer on\n%1;\n.quit\n").arg(sql),
                    QStringLiteral("Run Time: real ([0-9.]+)"), 1000.0);
}

double psqlMs(const QString& connection, const QString& sql) {
    return clientMs(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), connection},
                    QStringLiteral("\\o /dev/null\n\\timing on\n%1;\n\\q\n").arg(sql),
                    QStringLiteral("Time: ([0-9.]+) ms"), 1.0);
}
