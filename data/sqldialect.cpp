#include "sqldialect.h"

#include "connection.h"
#include "currency.h"
#include "datetimeformat.h"
#include "dberror.h"
#include "unicodelike.h"

#include <QDateTime>
#include <QSqlDriver>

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
    return insertSql + QStringLiteral(" RETURNING \"%1\"").arg(keyColumn);
}

namespace {

class SqliteDialect : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString connectOptions(const ConnectionOptions& options) const override {
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    }
    void prepareSession(Connection& db) const override {
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite's own LIKE folds only Latin letters: "иван" would not find "Иванов".
        if (!db.sqliteHandle() || !installUnicodeLike(db.sqliteHandle()))
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        case FieldType::AutoInc:
            // Keys are never used again, as an autonumber's are not.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Boolean:
        case FieldType::Currency:
            return QStringLiteral("INTEGER");
        case FieldType::Float:
            return QStringLiteral("REAL");
        case FieldType::Blob:
            return QStringLiteral("BLOB");
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::DateTime:
            return QStringLiteral("TEXT");
        }
        return QStringLiteral("TEXT");
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 IS %2").arg(left, right);
    }
};

} // namespace

std::unique_ptr<SqlDialect> makeSqliteDialect() {
    return std::make_unique<SqliteDialect>();
}

} // namespace data
