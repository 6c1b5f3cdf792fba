/*
 * Implements arithmetic, comparison, truth and text formatting for expression values. Each numeric
 * operation first takes the common kind of both operands (integer, money or real) and then works
 * in that kind: integers with overflow-checked 64-bit operations, money on 128-bit raw
 * ten-thousandths narrowed by moneyOfRaw, and reals as doubles. A non-number, an overflow or a
 * zero divisor throws EvalError. formatValue writes numbers with a decimal comma and dates and
 * booleans the Russian way, and compare falls back to that text for mixed kinds.
 */
#include "value.h"

#include "rules/currency.h"

#include <QDateTime>
#include <QLocale>
#include <QtNumeric>
#include <cmath>
#include <cstdint>
#include <limits>

namespace reports::engine {

using rules::Currency;

namespace {

enum class Num { Int, Money, Real };

bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Null and bool count as integers (null as 0, true as 1). A text or a date throws here, so
// subtract, multiply, divide and negate reject texts.
Num kindOf(const QVariant& v) {
    if (isMoney(v)) return Num::Money;
    if (v.isNull() || isInteger(v) || v.typeId() == QMetaType::Bool) return Num::Int;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return Num::Real;
    throw EvalError{QStringLiteral("значение «%1» не число").arg(v.toString())};
}

// Real wins over money, and money wins over integer: 2 + 1.5 gives the double 3.5, while 2 + money
// 1,5 gives money 3,5.
Num common(const QVariant& a, const QVariant& b) {
    const Num x = kindOf(a), y = kindOf(b);
    if (x == Num::Real || y == Num::Real) return Num::Real;
    if (x == Num::Money || y == Num::Money) return Num::Money;
    return Num::Int;
}

qlonglong toInt(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

// Integer and money arithmetic is checked: a result beyond 64 bits is an error, never a wrapped number.
[[noreturn]] void overflow() {
    throw EvalError{QStringLiteral("переполнение: число слишком велико")};
}

// Money is a 64-bit count of ten-thousandths; a value or a result beyond it is an error.
Currency moneyOfRaw(__int128 raw) {
    // A sum, difference or negation of two 64-bit raws always fits in 128 bits, so the range test
    // here is exact.
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        overflow();
    return Currency::fromRaw(std::int64_t(raw));
}

Currency toMoney(const QVariant& v) {
    if (isMoney(v)) return v.value<Currency>();
    if (isInteger(v) || v.typeId() == QMetaType::Bool || v.isNull())
        return moneyOfRaw(__int128(toInt(v)) * Currency::Scale);
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e14) overflow(); // 9.2e14 × 10⁴ still fits 64 bits
    return Currency::fromDouble(d);
}

// The product and the quotient of two amounts, when they fit: Currency's own rounding, checked first
// on the exact 128-bit value (the rounding moves it by less than one ten-thousandth).
Currency moneyProduct(Currency a, Currency b) {
    // The exact raw product is only checked and then discarded; Currency's operator computes the
    // value returned.
    moneyOfRaw(__int128(a.raw()) * b.raw() / Currency::Scale);
    return a * b;
}

Currency moneyQuotient(Currency a, Currency b) {
    // This check is made before the raw division, which could not divide by zero otherwise.
    if (b.raw() == 0) throw EvalError{QStringLiteral("деление на ноль")};
    moneyOfRaw(__int128(a.raw()) * Currency::Scale / b.raw());
    return a / b;
}

QVariant money(Currency c) {
    return QVariant::fromValue(c);
}

QDateTime toDateTime(const QVariant& v) {
    // A date takes the time of its midnight, for comparing and for printing.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

QString realText(double d) {
    // Up to 15 significant digits are written. When that needs an exponent, six fixed decimals are
    // written instead: 1.5 gives "1,5", but 0.0000001 gives "0,000000".
    QString s = QLocale::c().toString(d, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QString::number(d, 'f', 6);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString grouped(QString digits) {
    // digits: an optional sign, the integer part and an optional ",decimals"
    const qsizetype comma = digits.indexOf(QLatin1Char(','));
    qsizetype end = comma < 0 ? digits.size() : comma;
    const qsizetype start = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Blanks go in every three digits, leftward from the end of the integer part, and the test i >
    // start keeps a blank off the front and after the sign: "-1234567,5" becomes "-1 234 567,5",
    // "1234" becomes "1 234", and "123" is unchanged.
    for (qsizetype i = end - 3; i > start; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

} // namespace

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Currency>();
}

bool isNumber(const QVariant& v) {
    return isMoney(v) || isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

double toDouble(const QVariant& v) {
    if (isMoney(v)) return v.value<Currency>().toDouble();
    if (isText(v)) {
        bool ok = false;
        // A text is read with either decimal mark and with blanks at its ends ignored: " 3,5 "
        // gives 3.5.
        const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) throw EvalError{QStringLiteral("значение «%1» не число").arg(v.toString())};
        return d;
    }
    return v.isNull() ? 0.0 : v.toDouble();
}

bool isTrue(const QVariant& v) {
    if (v.isNull()) return false;
    if (isText(v)) return !v.toString().isEmpty();
    // Numbers are true when non-zero, so money 0,00 is false.
    if (isNumber(v)) return toDouble(v) != 0.0;
    return v.toBool();
}

QVariant add(const QVariant& a, const QVariant& b) {
    // Text is checked before anything numeric. "A" + 5 gives "A5", 1.5 + "x" gives "1,5x", and a
    // null side adds an empty string.
    if (isText(a) || isText(b)) return formatValue(a) + formatValue(b);
    switch (common(a, b)) {
    case Num::Int: {
        qlonglong r = 0;
        if (qAddOverflow(toInt(a), toInt(b), &r)) overflow();
        return r;
    }
    case Num::Money:
        return money(moneyOfRaw(__int128(toMoney(a).raw()) + toMoney(b).raw()));
    case Num::Real:
        break;
    }
    return toDouble(a) + toDouble(b);
}

QVariant subtract(const QVariant& a, const QVariant& b) {
    switch (common(a, b)) {
    case Num::Int: {
        qlonglong r = 0;
        if (qSubOverflow(toInt(a), toInt(b), &r)) overflow();
        return r;
    }
    case Num::Money:
        return money(moneyOfRaw(__int128(toMoney(a).raw()) - toMoney(b).raw()));
    case Num::Real:
        break;
    }
    return toDouble(a) - toDouble(b);
}

QVariant multiply(const QVariant& a, const QVariant& b) {
    switch (common(a, b)) {
    case Num::Int: {
        qlonglong r = 0;
        if (qMulOverflow(toInt(a), toInt(b), &r)) overflow();
        return r;
    }
    case Num::Money:
        return money(moneyProduct(toMoney(a), toMoney(b)));
    case Num::Real:
        break;
    }
    return toDouble(a) * toDouble(b);
}

QVariant divide(const QVariant& a, const QVariant& b) {
    const Num kind = common(a, b);
    // The zero test uses the divisor's value, so a zero of any kind, null included, is a division
    // by zero. A text operand has already thrown in common.
    if (toDouble(b) == 0.0) throw EvalError{QStringLiteral("деление на ноль")};
    // Integers divide as real numbers (7 / 2 = 3,5), so INT64_MIN / -1 has no integer to overflow.
    if (kind == Num::Money) return money(moneyQuotient(toMoney(a), toMoney(b)));
    return toDouble(a) / toDouble(b);
}

QVariant negate(const QVariant& a) {
    switch (kindOf(a)) {
    case Num::Int: {
        qlonglong r = 0;
        // 0 − INT64_MIN overflows, so negating the smallest integer is an error.
        if (qSubOverflow(qlonglong(0), toInt(a), &r)) overflow();
        return r;
    }
    case Num::Money:
        return money(moneyOfRaw(-__int128(toMoney(a).raw())));
    case Num::Real:
        break;
    }
    return -toDouble(a);
}

int compare(const QVariant& a, const QVariant& b) {
    // An empty value equals an empty text and a zero, as an empty cell of a form does.
    if (a.isNull() && b.isNull()) return 0;
    // The sides are swapped so the non-null side is examined below, and the sign is flipped back.
    if (a.isNull()) return -compare(b, a);
    if (b.isNull()) {
        if (isText(a)) return a.toString().isEmpty() ? 0 : 1;
        // A null is compared as the integer 0: money 0,00 equals null, and a negative number sorts
        // before null.
        if (isNumber(a)) return compare(a, QVariant(qlonglong(0)));
        // Any other non-null value, such as a date or a bool, sorts after null.
        return 1;
    }
    if (isNumber(a) && isNumber(b)) {
        if (common(a, b) == Num::Real) {
            const double x = toDouble(a), y = toDouble(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Integers and money compared in ten-thousandths, which 128 bits hold for any of them.
        const auto scaled = [](const QVariant& v) {
            return isMoney(v) ? __int128(v.value<Currency>().raw()) : __int128(toInt(v)) * Currency::Scale;
        };
        const __int128 x = scaled(a), y = scaled(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // false sorts before true.
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Mixed kinds, such as a date and a text, compare by their formatted texts, case-sensitively.
    const int c = QString::compare(formatValue(a), formatValue(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString formatValue(const QVariant& v, const TextFormat& format) {
    if (v.isNull()) return {};
    if (isNumber(v)) {
        // Money is tested for zero exactly. For a double, -0.0 counts as zero too.
        const bool zero = isMoney(v) ? v.value<Currency>().isZero() : toDouble(v) == 0.0;
        if (zero && format.zeroSet) return format.zero;
        QString text;
        if (format.decimals >= 0) {
            // Money with up to four decimals rounds in its own exact arithmetic. More decimals
            // than money holds take the double path below.
            if (isMoney(v) && format.decimals <= 4)
                return v.value<Currency>().toFixedString(format.decimals, QLatin1Char(','), format.group);
            // Rounded half away from zero at the last written decimal, as a printed form expects.
            const double scale = std::pow(10.0, format.decimals);
            const double rounded = std::round(toDouble(v) * scale) / scale;
            // Mapping −0.0 to 0.0 makes -0.001 with two decimals print "0,00" rather than "-0,00".
            text = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', format.decimals)
                       .replace(QLatin1Char('.'), QLatin1Char(','));
        } else if (isMoney(v)) {
            text = v.value<Currency>().toPlainString();
        } else if (isInteger(v)) {
            text = QString::number(v.toLongLong());
        } else {
            text = realText(v.toDouble());
        }
        return format.group ? grouped(text) : text;
    }
    if (isDate(v)) {
        const QDateTime dt = toDateTime(v);
        // The Russian locale supplies month and day names for custom patterns; it is built once
        // and then reused.
        static const QLocale russian(QLocale::Russian);
        if (!format.dateFormat.isEmpty()) return russian.toString(dt, format.dateFormat);
        // A date-time at exactly midnight prints without its time, the same as a plain date.
        if (v.typeId() == QMetaType::QDate || dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    return v.toString();
}

} // namespace reports::engine
