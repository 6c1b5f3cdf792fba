#include "db/sqldialect.h"

#include "db/dberror.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"

#include <QDateTime>

namespace data {

QVariant SqlDialect::toStorage(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return formatStoredDateTime(v.toDateTime());
    case QMetaType::QDate:
        return formatStoredDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant::fromValue<qlonglong>(v.value<Currency>().raw());
    return v;
}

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

} // namespace data
