/*
 * Reads a SQL script of schema revision 1 statement by statement, rewrites each one for the
 * connection's dialect, and runs them all in one transaction. readScript splits the file into
 * statements and notes which ones carry a server-only mark. adapt turns the script's brace marks
 * into the dialect's SQL and rewrites hex literals on the server. RevisionOneDatabase runs the
 * whole script on an empty TempDatabase, and any DbError becomes a failure of the running test.
 */
#include "revisionone.h"

#include "db/connection.h"
#include "pgdatabase.h"
#include "tempdatabase.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The field types the script names in braces.
const QHash<QString, db::FieldType>& fieldTypes() {
    using T = db::FieldType;
    // Built on the first call and kept. The keys are the names written in braces, so {Memo} maps
    // to T::Memo.
    static const QHash<QString, T> types = {
        {QStringLiteral("Text"), T::Text},       {QStringLiteral("Memo"), T::Memo},
        {QStringLiteral("Integer"), T::Integer}, {QStringLiteral("BigInt"), T::BigInt},
        {QStringLiteral("Float"), T::Float},     {QStringLiteral("Currency"), T::Currency},
        {QStringLiteral("Boolean"), T::Boolean}, {QStringLiteral("DateTime"), T::DateTime},
        {QStringLiteral("Blob"), T::Blob},
    };
    return types;
}

// One statement without its final ';', with serverOnly set when a '-- server only' line came
// before it.
struct Statement {
    QString sql;
    bool serverOnly = false;
};

std::vector<Statement> readScript() {
    QFile file(QStringLiteral(GMV_REVISION_ONE_SCRIPT));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw core::DbError(QStringLiteral("Cannot read %1").arg(file.fileName()));
    std::vector<Statement> out;
    Statement current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Comment lines are dropped only between statements; inside a statement they stay in its
        // text. A server-only mark applies to the statement that follows it.
        if (current.sql.isEmpty() && trimmed.startsWith(QLatin1String("--"))) {
            if (trimmed == QLatin1String("-- server only")) current.serverOnly = true;
            continue;
        }
        // Blank lines between statements are skipped, but blank lines inside a statement are kept.
        if (current.sql.isEmpty() && trimmed.isEmpty()) continue;
        // Lines are joined with newlines and are not trimmed, so a statement keeps its layout;
        // only the whole text is trimmed once it ends.
        current.sql += (current.sql.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        // A statement ends only at a line whose trimmed text ends in ';'. A ';' in the middle of a
        // line does not split it, and text after the last such line is not returned.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current.sql = current.sql.trimmed().chopped(1);
            out.push_back(current);
            current = Statement();
        }
    }
    return out;
}

// Fills in the engine's pieces of one statement; the autonumber keys of a CREATE TABLE bring the
// statements the dialect runs before and after it.
QStringList adapt(const db::Connection& db, QString sql) {
    const db::SqlDialect& dialect = db.dialect();
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+)"));
    static const QRegularExpression autoInc(QStringLiteral("(\\w+) \\{AutoInc\\}"));
    static const QRegularExpression typeMark(QStringLiteral("\\{(\\w+)\\}"));
    static const QRegularExpression blob(QStringLiteral("X'([0-9A-Fa-f]*)'"));
    QStringList before, after;
    // Empty when the statement is not a CREATE TABLE.
    const QString table = createTable.match(sql).captured(1);
    // The search restarts from the beginning after each replacement, because the replacement
    // changes the offsets of any later marks.
    for (QRegularExpressionMatch m = autoInc.match(sql); m.hasMatch(); m = autoInc.match(sql)) {
        const QString key = m.captured(1);
        // Each autonumber key adds the dialect's statements to run before and after the table, in
        // the order the keys appear.
        before << dialect.beforeTable(table, key);
        after << dialect.afterTable(table, key);
        sql.replace(m.capturedStart(), m.capturedLength(), dialect.autoNumberColumn(table, key));
    }
    // This runs after the AutoInc loop. Otherwise {AutoInc} would be read as a type mark that
    // fieldTypes lacks, and the call would throw.
    for (QRegularExpressionMatch m = typeMark.match(sql); m.hasMatch(); m = typeMark.match(sql)) {
        if (!fieldTypes().contains(m.captured(1)))
            throw core::DbError(QStringLiteral("Unknown type %1 in the script").arg(m.captured(0)));
        sql.replace(m.capturedStart(), m.capturedLength(), dialect.columnType(fieldTypes()[m.captured(1)]));
    }
    // On the server, X'0A1B' becomes decode('0A1B', 'hex'); on the file engine the literal is left
    // as written.
    if (!db.dialect().isFile()) sql.replace(blob, QStringLiteral("decode('\\1', 'hex')"));
    // The result is the dialect's before-statements, then the rewritten statement, then its
    // after-statements.
    return before + QStringList{sql} + after;
}

} // namespace

void loadRevisionOneScript(db::Connection& db) {
    // Every statement runs inside this one transaction, and commit is reached only after the last
    // one ran; a throw skips it.
    db::Transaction tx(db, true);
    // The dialect's preamble runs before any statement of the script.
    for (const QString& statement : db.dialect().schemaPreamble())
        db.exec(statement);
    for (const Statement& s : readScript()) {
        // Statements marked server-only are skipped on the file engine.
        if (s.serverOnly && db.dialect().isFile()) continue;
        for (const QString& sql : adapt(db, s.sql))
            db.exec(sql);
    }
    tx.commit();
}

// Contents::Nothing gives an empty database, so the script creates every table itself.
RevisionOneDatabase::RevisionOneDatabase() : TempDatabase(Contents::Nothing) {
    db::Connection db;
    try {
        // open() also shows this connection's notices on dialogs().
        open(db);
        loadRevisionOneScript(db);
    } catch (const core::DbError& e) {
        QTest::qFail(qPrintable(QStringLiteral("the database of revision 1: %1").arg(e.message())), __FILE__,
                     __LINE__);
    }
}
