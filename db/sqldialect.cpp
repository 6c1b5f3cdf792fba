/*
 * Gives SqlDialect its defaults: plain ORDER BY terms, index column lists, no extra statements
 * around a table, and DbError naming the engine for file or server operations.
 */
#include "db/sqldialect.h"

#include "db/dberror.h"

namespace db {

// The clause goes at the very end of the statement: "INSERT ..." with key Id becomes "INSERT ...
// RETURNING Id".
QString SqlDialect::returningKey(const QString& insertSql, const QString& keyColumn) {
    return insertSql + QStringLiteral(" RETURNING %1").arg(keyColumn);
}

QString SqlDialect::orderTerm(const QString& column, FieldType, bool descending) const {
    // SQLite's own order: nulls below every value, texts by their UTF-8 bytes, which is their codes' order.
    return descending ? column + QStringLiteral(" DESC") : column;
}

// Carried columns follow the ordered ones in one list: ordered (A, B) with carried (C) gives "(A,
// B, C)".
QString SqlDialect::indexColumns(const QStringList& ordered, const QStringList& carried) const {
    return QStringLiteral("(%1)").arg((ordered + carried).join(QStringLiteral(", ")));
}

QStringList SqlDialect::beforeTable(const QString&, const QString&) const {
    return {};
}

QStringList SqlDialect::afterTable(const QString&, const QString&) const {
    return {};
}

// This default refuses with a DbError that names the engine.
void SqlDialect::openFile(const QString&, bool, const ConnectionOptions&) {
    throw DbError(QStringLiteral("%1 не работает с файлами баз данных.").arg(engineName()));
}

void SqlDialect::openServer(const QString&, const ConnectionOptions&) {
    throw DbError(QStringLiteral("%1 не работает с сервером баз данных.").arg(engineName()));
}

void SqlDialect::copyFileTo(const QString&) {
    throw DbError(QStringLiteral("%1 не хранит базу данных в файле.").arg(engineName()));
}

} // namespace db
