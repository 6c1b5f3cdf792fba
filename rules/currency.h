#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

namespace rules {

// Exact money: a signed 64-bit count of ten-thousandths. Money never passes through binary floating
// point on its way to storage or into a sum; doubles are converted with rounding half to even.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Rounded to 4 decimals, half to even; 0 for a value that is not finite or beyond the 64-bit range.
    static Currency fromDouble(double value);
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Parses "123", "-1 234,5", "12.3456"; returns false on anything else or on more than 4 decimals.
    static bool parse(const QString& text, Currency* out);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    std::int64_t wholePart() const { return m_raw / Scale; } // truncated toward zero
    bool isZero() const { return m_raw == 0; }
    Currency abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }

    // Plain text with the given decimal separator, trailing zeros dropped ("150", "12,5").
    QString toPlainString(QChar decimalPoint = QLatin1Char(',')) const;
    // Fixed number of decimals (0..4), rounded half to even, optional thousands grouping with a blank.
    QString toFixedString(int decimals, QChar decimalPoint = QLatin1Char(','), bool group = false) const;

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    Currency& operator+=(Currency o) {
        m_raw += o.m_raw;
        return *this;
    }
    // Product of two currency values, rounded to 4 decimals half to even (exact in 128 bits).
    Currency operator*(Currency o) const;
    // Quotient rounded to 4 decimals half to even; throws std::domain_error on division by zero.
    Currency operator/(Currency o) const;

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace rules

Q_DECLARE_METATYPE(rules::Currency)
