/*
 * Turns program values into the form an SQLite file stores and binds them to statement parameters:
 * sqliteStorage normalizes a value first, and bindSqliteValue then picks SQLite's bind call by the
 * normalized type.
 */
#include "db/sqlitebind.h"

#include "rules/currency.h"
#include "rules/datetimeformat.h"

#include <QByteArray>
#include <QDateTime>
#include <sqlite3.h>

namespace db {

// Null and invalid variants both become an invalid QVariant, which bindSqliteValue binds as SQL
// NULL.
QVariant sqliteStorage(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return rules::formatStoredDateTime(v.toDateTime());
    case QMetaType::QDate:
        // A date is widened to its midnight date-time so that both go through the one stored
        // format.
        return rules::formatStoredDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    // Currency is a registered custom type rather than a built-in id, so it is matched by meta
    // type after the switch; its raw() integer is what the file keeps.
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return QVariant::fromValue<qlonglong>(v.value<rules::Currency>().raw());
    return v;
}

int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    // Normalizing first means a Bool arrives here as Int, Currency as LongLong and dates as text,
    // so each lands in the right case below.
    const QVariant v = sqliteStorage(value);
    if (v.isNull()) return sqlite3_bind_null(statement, index);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the local
        // array is gone when this function returns.
        return sqlite3_bind_blob64(statement, index, b.constData(), sqlite3_uint64(b.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        // Strings, the formatted dates and any other type are converted through toString and bound
        // as UTF-8 text with their exact byte length.
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, t.constData(), sqlite3_uint64(t.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

} // namespace db
