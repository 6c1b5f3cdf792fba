/*
 * Implements conversion, parsing, text output, multiplication and division for Currency's raw
 * count of ten-thousandths. Each rounding step goes through one half-to-even division on 128-bit
 * integers, so the intermediate products of two raws cannot overflow.
 */
#include "rules/currency.h"

#include <cmath>
#include <stdexcept>

namespace rules {

namespace {

// Divides n by d (d > 0) rounding half to even.
__int128 divRoundHalfEven(__int128 n, __int128 d) {
    // The sign moves onto the numerator, so the remainder test below only meets a positive
    // divisor; operator/ can pass a negative one.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // C++ division truncates toward zero, so q is rounded toward zero and r carries the
    // numerator's sign.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) r = -r;
    const __int128 twice = 2 * r;
    // Examples: 25/10 gives q 2 and r 5; twice equals d and q is even, so the result stays 2.
    // 35/10 gives an odd q of 3, which becomes 4. -35/10 gives -3, which becomes -4.
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromDouble(double value) {
    const double scaled = value * double(Scale);
    // Like a value that is not finite, one beyond the 64-bit range gives 0 rather than an undefined
    // conversion (2^63 itself is the first double out of range).
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0) return Currency();
    // nearbyint uses the current rounding mode, which is round-half-even by default.
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

bool Currency::parse(const QString& text, Currency* out) {
    // Ordinary and no-break spaces are removed wherever they stand, so "1 234,5" parses as 1234.5.
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    if (s.isEmpty()) return false;
    bool negative = false;
    int i = 0;
    // Only one leading sign is taken; a sign anywhere else fails the digit test.
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        negative = s[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // A dot and a comma both count as the decimal point, but only one of them, once.
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (seenPoint) return false;
            seenPoint = true;
            continue;
        }
        if (!c.isDigit()) return false;
        anyDigit = true;
        const int digit = c.digitValue();
        if (seenPoint) {
            // A fifth decimal fails the whole parse rather than being rounded: "1,23456" is
            // rejected.
            if (++fracDigits > 4) return false;
            frac = frac * 10 + digit;
        } else {
            // Keeps whole small enough that whole * Scale plus a four-digit fraction stays within
            // int64.
            if (whole > (INT64_MAX / Scale - 9) / 10) return false;
            whole = whole * 10 + digit;
        }
    }
    if (!anyDigit) return false;
    // Pads the fraction to four digits: "12,5" gives frac 5, then 5000, so raw is 125000.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    const std::int64_t raw = whole * Scale + frac;
    *out = fromRaw(negative ? -raw : raw);
    return true;
}

QString Currency::toPlainString(QChar decimalPoint) const {
    // Drops the zeros of the four-decimal text: 12.5 gives "12,5000" and then "12,5"; 150 gives
    // "150,0000", then "150,", then "150".
    QString s = toFixedString(4, decimalPoint, false);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(decimalPoint)) s.chop(1);
    return s;
}

QString Currency::toFixedString(int decimals, QChar decimalPoint, bool group) const {
    decimals = qBound(0, decimals, 4);
    // The divisor is 10^(4 - decimals). For 2 decimals it is 100, so raw 123456 rounds to 1235 and
    // is shown as "12,35".
    std::int64_t divisor = 1;
    for (int k = decimals; k < 4; ++k)
        divisor *= 10;
    const __int128 rounded = divRoundHalfEven(m_raw, divisor);
    const bool negative = rounded < 0;
    // The sign is written separately; the digits come from the magnitude.
    unsigned __int128 mag = negative ? -rounded : rounded;
    std::uint64_t fracScale = 1;
    for (int k = 0; k < decimals; ++k)
        fracScale *= 10;
    const std::uint64_t whole = std::uint64_t(mag / fracScale);
    const std::uint64_t frac = std::uint64_t(mag % fracScale);
    QString wholeText = QString::number(whole);
    if (group) {
        // Inserts a blank every three digits from the right: "1234567" becomes "1 234 567".
        for (int pos = wholeText.size() - 3; pos > 0; pos -= 3)
            wholeText.insert(pos, QLatin1Char(' '));
    }
    QString result = negative ? QStringLiteral("-") + wholeText : wholeText;
    if (decimals > 0)
        result += decimalPoint + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    return result;
}

Currency Currency::operator*(Currency o) const {
    // The product of two raws carries Scale twice, so one division by Scale brings it back: 1.5 ×
    // 2 is 15000 × 20000 = 300000000, divided by 10000 gives 30000, which is 3.
    const __int128 product = __int128(m_raw) * __int128(o.m_raw);
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(product, Scale)));
}

Currency Currency::operator/(Currency o) const {
    if (o.m_raw == 0) throw std::domain_error("Деление на ноль");
    // Scaling the numerator first keeps four decimals in the quotient: 1 / 3 is 10000 × 10000 /
    // 30000 = 3333.33…, rounded to 3333, which is 0.3333.
    const __int128 numerator = __int128(m_raw) * Scale;
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(numerator, o.m_raw)));
}

} // namespace rules
