#include "db/sqldialect.h"

#include "rules/currency.h"
#include "rules/datetimeformat.h"
#include "db/dberror.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>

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

QString SqlDialect::literal(const QVariant& v, const QSqlDriver& driver) const {
    QSqlField field(QString(), v.isValid() ? v.metaType() : QMetaType::fromType<QString>());
    field.setValue(v);
    return driver.formatValue(field);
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

void* SqlDialect::checkOpenedFile(Connection&, const QString&, bool) const {
    throw DbError(QStringLiteral("%1 не работает с файлами баз данных.").arg(engineName()));
}

} // namespace data
