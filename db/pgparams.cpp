/*
 * Turns a statement with :named parameters and its values into the server's $n form, with typed
 * values held apart for PQsendQueryParams. pgValue picks each value's server type and its text, or
 * raw bytes for byte arrays. bindPgParameters numbers each distinct name once, keeps the value
 * bytes in the statement's data, and takes pointers into them only at the end.
 */
#include "db/pgparams.h"

#include "db/dberror.h"
#include "rules/currency.h"

#include <QDateTime>
#include <cmath>

namespace db {

namespace {

// A value made here is never null; null inputs get PgValue() instead.
PgValue typed(unsigned int type, QByteArray text, bool binary = false) {
    PgValue v;
    v.type = type;
    v.text = std::move(text);
    v.null = false;
    v.binary = binary;
    return v;
}

QByteArray realText(double d) {
    if (std::isnan(d)) return QByteArrayLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    // Seventeen digits keep the exact double; the special values use the words the server reads
    // for float8.
    return QByteArray::number(d, 'g', 17);
}

QByteArray timestampText(const QDateTime& dt) {
    // Only whole seconds are sent; milliseconds and any time zone are dropped.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

} // namespace

PgValue pgValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return PgValue();
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return typed(db::pgtype::Numeric, QByteArray::number(v.value<rules::Currency>().raw()));
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // Booleans are sent as the int8 values 1 and 0.
        return typed(db::pgtype::Int8, v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return typed(db::pgtype::Int8, QByteArray::number(v.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Unsigned values go out as numeric, since the largest of them do not fit in int8.
        return typed(db::pgtype::Numeric, QByteArray::number(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return typed(db::pgtype::Float8, realText(v.toDouble()));
    case QMetaType::QDateTime:
        // An invalid date-time or date is sent as null rather than as text the server would
        // reject.
        if (!v.toDateTime().isValid()) return PgValue();
        return typed(db::pgtype::Timestamp, timestampText(v.toDateTime()));
    case QMetaType::QDate:
        if (!v.toDate().isValid()) return PgValue();
        return typed(db::pgtype::Timestamp, timestampText(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QByteArray:
        // Format 1 sends the bytes as they are, with no escaping.
        return typed(db::pgtype::Bytea, v.toByteArray(), true);
    default:
        break;
    }
    const QString text = v.toString();
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("Сервер PostgreSQL не может хранить знак NUL (код 0) в тексте."));
    return typed(db::pgtype::Text, text.toUtf8());
}

PgStatement bindPgParameters(const QString& sql, const Params& params) {
    const PreparedSql prepared = prepareNamedParameters(sql);
    PgStatement out;
    QString text;
    text.reserve(prepared.sql.size() + 2 * prepared.marks.size());
    // A name used several times is one parameter: the server then takes its type from every use (a null
    // compared with NULL in one place and with a column in another).
    QStringList numbered;
    std::vector<bool> nulls;
    int from = 0;
    for (int k = 0; k < prepared.names.size(); ++k) {
        const QString name = prepared.names[k].toLower();
        // Names are compared in lower case, so :Id and :id share one number, as paramValue's
        // case-insensitive lookup does.
        qsizetype number = numbered.indexOf(name);
        if (number < 0) {
            number = numbered.size();
            numbered << name;
            // A missing value throws DbError from paramValue before anything is sent.
            PgValue value = pgValue(paramValue(params, prepared.names[k]));
            out.types.push_back(value.type);
            out.lengths.push_back(int(value.text.size()));
            out.formats.push_back(value.binary ? 1 : 0);
            nulls.push_back(value.null);
            out.data.push_back(std::move(value.text));
        }
        // The text up to this name's "?" is copied and the mark replaced by $n: "a = :x or b = :y
        // or c = :x" becomes "a = $1 or b = $2 or c = $1" with two values.
        text += QStringView(prepared.sql).mid(from, prepared.marks[k] - from);
        text += QLatin1Char('$') + QString::number(number + 1);
        from = prepared.marks[k] + 1;
    }
    text += QStringView(prepared.sql).mid(from);
    // Pointers into the values only once they are all in place.
    for (size_t k = 0; k < out.data.size(); ++k)
        out.values.push_back(nulls[k] ? nullptr : out.data[k].constData());
    // A null value is given a null pointer, which libpq sends as SQL null.
    out.sql = text.toUtf8();
    return out;
}

} // namespace db
