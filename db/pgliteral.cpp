/*
 * Writes a value as PostgreSQL literal text, to be put into statements directly instead of bound
 * as a parameter. The value's meta type picks the form: booleans and integers as digits, reals at
 * full precision or as quoted float8 specials, byte arrays as hex bytea, and everything else as
 * its text inside an escape-string constant.
 */
#include "db/pgliteral.h"

#include "db/dberror.h"

#include <QByteArray>
#include <cmath>

namespace data {

namespace {

QString escapeString(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    // Inside E'...' the backslash escapes, so each backslash is doubled and each quote doubled as
    // well: it's becomes E'it''s'.
    out += QLatin1String("E'");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\''))
            out += QLatin1String("''");
        else
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// A negative number written after a minus sign would begin a comment ("--").
QString parenthesisedIfNegative(const QString& number) {
    // -5 becomes (-5) and 5 stays 5, so "a-" followed by a literal reads "a-(-5)".
    return number.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + number + QLatin1Char(')') : number;
}

} // namespace

QString postgresLiteral(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // Booleans are written as the numbers 1 and 0, not as true and false.
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return parenthesisedIfNegative(v.toString());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d)) return QStringLiteral("'NaN'::float8");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("'Infinity'::float8") : QStringLiteral("'-Infinity'::float8");
        // Seventeen significant digits read back as the same double: 0.1 is written
        // 0.10000000000000001.
        return parenthesisedIfNegative(QString::number(d, 'g', 17));
    }
    case QMetaType::QByteArray:
        // The hex form of bytea, the backslash written as an escape.
        return QStringLiteral("E'\\\\x") + QString::fromLatin1(v.toByteArray().toHex()) +
               QStringLiteral("'::bytea");
    default:
        break;
    }
    const QString text = v.toString();
    // Text holding a NUL character is refused before any escaping.
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("Сервер PostgreSQL не может хранить знак NUL (код 0) в тексте."));
    return escapeString(text);
}

} // namespace data
