/*
 * Converts values between the forms a field may be given (typed text, numbers, money, dates) and
 * the canonical form of each field type, and formats them back for editing and display. Field
 * stores no value itself: value and setValue go to the owning dataset. normalize is the single
 * conversion point. The typed getters run the current value through it, setAsString runs text
 * through it before setValue, and it throws DbError when a text is not a value of the target type.
 * plainText gives editable text with a decimal comma; formatValue adds the money and decimals
 * formats for display.
 */
#include "db/field.h"

#include "db/dataset.h"
#include "db/dberror.h"
#include "rules/datetimeformat.h"
#include "rules/moneytext.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace db {

Field::Field(Dataset* owner, const QString& name, FieldType type, FieldKind kind)
    : m_owner(owner), m_name(name), m_type(type), m_kind(kind) {}

QVariant Field::value() const {
    return m_owner->currentValue(*this);
}

void Field::setValue(const QVariant& v) {
    m_owner->setCurrentValue(*this, v);
}

namespace {

// A whole number from any value a field may be given; a text must be one, of 32 bits unless wide.
qint64 wholeNumber(const QVariant& v, bool wide) {
    // Money gives its whole part.
    if (v.metaType() == QMetaType::fromType<rules::Currency>()) return v.value<rules::Currency>().wholePart();
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        bool ok = false;
        // Text is trimmed, so " 42 " reads as 42; without wide, a value outside 32 bits, such as
        // 3000000000, is refused.
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (!ok ||
            (!wide && (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())))
            throw DbError(QStringLiteral("'%1' не является целым числом").arg(v.toString()));
        return i;
    }
    case QMetaType::Double:
        // A double rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(v.toDouble());
    default:
        // Other types, bool included, use QVariant's own conversion.
        return v.toLongLong();
    }
}

} // namespace

QVariant Field::normalize(FieldType type, const QVariant& v) {
    // Both an invalid and a null QVariant become the invalid one, the canonical null.
    if (!v.isValid() || v.isNull()) return QVariant();
    const int id = v.metaType().id();
    const bool isCurrency = v.metaType() == QMetaType::fromType<rules::Currency>();
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        // Only text is range-checked to 32 bits; other values are narrowed by the int cast.
        return int(wholeNumber(v, false));
    case FieldType::BigInt:
        return qlonglong(wholeNumber(v, true));
    case FieldType::Float:
        if (isCurrency) return v.value<rules::Currency>().toDouble();
        if (id == QMetaType::QString) {
            bool ok = false;
            QString t = v.toString().trimmed();
            // Comma and point both work as the decimal mark, and spaces are dropped: "1 234,5"
            // becomes "1234.5" and then 1234.5.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            t.remove(QLatin1Char(' '));
            const double d = t.toDouble(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' не является числом").arg(v.toString()));
            return d;
        }
        return v.toDouble();
    case FieldType::Currency:
        if (isCurrency) return v;
        if (id == QMetaType::QString) {
            rules::Currency c;
            if (!rules::Currency::parse(v.toString(), &c))
                throw DbError(QStringLiteral("'%1' не является денежной суммой").arg(v.toString()));
            return QVariant::fromValue(c);
        }
        // Integer kinds become money through fromInt; every other kind, bool included, goes
        // through fromDouble.
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt)
            return QVariant::fromValue(rules::Currency::fromInt(v.toLongLong()));
        return QVariant::fromValue(rules::Currency::fromDouble(v.toDouble()));
    case FieldType::Text:
    case FieldType::Memo:
        if (isCurrency) return v.value<rules::Currency>().toPlainString();
        // A double becomes text with the decimal comma, as plainText gives it.
        if (id == QMetaType::Double) return plainText(FieldType::Float, v);
        if (id == QMetaType::QDateTime) return rules::displayDateTime(v.toDateTime());
        return v.toString();
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // A UTC date-time is kept; any other is rebuilt from its date and time by
            // makeDateTime.
            return dt.timeSpec() == Qt::UTC ? dt : rules::makeDateTime(dt.date(), dt.time());
        }
        if (id == QMetaType::QDate) return rules::makeDateTime(v.toDate());
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // The stored form is tried first, then dd.MM.yyyy with an optional HH:mm:ss after one
            // separator character; a time that does not parse falls back to midnight.
            QDateTime dt = rules::parseStoredDateTime(s);
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(s.left(10), QStringLiteral("dd.MM.yyyy"));
                if (d.isValid()) {
                    QTime t = s.size() > 11 ? QTime::fromString(s.mid(11), QStringLiteral("HH:mm:ss"))
                                            : QTime(0, 0);
                    dt = rules::makeDateTime(d, t.isValid() ? t : QTime(0, 0));
                }
            }
            if (!dt.isValid()) throw DbError(QStringLiteral("'%1' не является датой").arg(s));
            return dt;
        }
        // A number or any type other than a date, date-time or text is refused.
        throw DbError(QStringLiteral("Значение не является датой"));
    case FieldType::Boolean:
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            // Only "true", "1" and the Russian word for yes are true, compared after trimming and
            // lowercasing; any other text, such as "yes", is false without an error.
            return s == QLatin1String("true") || s == QLatin1String("1") || s == QStringLiteral("да");
        }
        return v.toBool();
    case FieldType::Blob:
        return v.toByteArray();
    }
    // Reached only for a type value not listed in the switch.
    return v;
}

QString Field::plainText(FieldType type, const QVariant& v) {
    if (v.isNull()) return QString();
    switch (type) {
    case FieldType::Float: {
        // Up to 15 significant digits, so 0.1 prints as "0,1" and very large values switch to
        // exponent form.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case FieldType::Currency:
        return v.value<rules::Currency>().toPlainString();
    case FieldType::DateTime:
        return rules::displayDateTime(v.toDateTime());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        // Other types still turn a double or money value into the same text as Float or Currency.
        if (v.metaType().id() == QMetaType::Double) return plainText(FieldType::Float, v);
        if (v.metaType() == QMetaType::fromType<rules::Currency>())
            return v.value<rules::Currency>().toPlainString();
        return v.toString();
    }
}

QString Field::formatValue(const QVariant& v) const {
    if (v.isNull()) return QString();
    // Money always reads the same way, whatever field holds it.
    if (m_type == FieldType::Currency) return rules::MoneyText(v.value<rules::Currency>());
    // decimals applies only to Float fields; other numeric types go to plainText.
    if (decimals >= 0 && m_type == FieldType::Float) {
        // The Russian locale gives a decimal comma and its group separator; OmitGroupSeparator
        // drops the grouping unless groupThousands is set.
        QLocale locale(QLocale::Russian);
        if (!groupThousands) locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'f', decimals);
    }
    return plainText(m_type, v);
}

QString Field::asString() const {
    return plainText(m_type, value());
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<rules::Currency>()) return v.value<rules::Currency>().wholePart();
    return normalize(FieldType::BigInt, v).toLongLong();
}

qint32 Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return qint32(v.value<rules::Currency>().wholePart());
    return qint32(normalize(FieldType::Integer, v).toInt());
}

double Field::asFloat() const {
    const QVariant v = value();
    // Null reads as 0.0; a text that is not a number throws DbError from normalize.
    return v.isNull() ? 0.0 : normalize(FieldType::Float, v).toDouble();
}

rules::Currency Field::asCurrency() const {
    const QVariant v = value();
    return v.isNull() ? rules::Currency() : normalize(FieldType::Currency, v).value<rules::Currency>();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    return v.isNull() ? QDateTime() : normalize(FieldType::DateTime, v).toDateTime();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    // Null reads as false.
    return !v.isNull() && normalize(FieldType::Boolean, v).toBool();
}

QString Field::displayText() const {
    return formatValue(value());
}

void Field::setAsString(const QString& text) {
    // For types other than text, an empty or whitespace-only text clears the field to null.
    if (text.trimmed().isEmpty() && m_type != FieldType::Text && m_type != FieldType::Memo) {
        setValue(QVariant());
        return;
    }
    // Text and Memo become null only when fully empty; spaces alone are kept as the value.
    if ((m_type == FieldType::Text || m_type == FieldType::Memo) && text.isEmpty()) {
        setValue(QVariant());
        return;
    }
    // normalize throws before setValue is called, so a refused text leaves the field unchanged.
    setValue(normalize(m_type, text));
}

} // namespace db
