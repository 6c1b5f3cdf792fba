#include "db/sqldialect.h"

#include "db/dberror.h"

namespace db {

QString SqlDialect::returningKey(const QString& insertSql, const QString& keyColumn) {
    return insertSql + QStringLiteral(" RETURNING %1").arg(keyColumn);
}

QStringList SqlDialect::beforeTable(const QString&, const QString&) const {
    return {};
}

QStringList SqlDialect::afterTable(const QString&, const QString&) const {
    return {};
}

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
