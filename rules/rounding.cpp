#include "rules/rounding.h"

#include <cmath>

namespace rules {

double Dec2(double x) {
    // nearbyint rounds in the current rounding mode, which is round-half-even by default.
    const long double steps = std::nearbyint(static_cast<long double>(x) / 0.01L);
    return static_cast<double>(steps * 0.01L);
}

Currency RoundCurrencyTo(Currency value, int digits) {
    const int scaleDigits = digits + 4; // money counts ten-thousandths
    if (scaleDigits <= 0) return value;
    if (scaleDigits > 18) return {}; // beyond any amount money can hold
    std::int64_t step = 1;
    for (int i = 0; i < scaleDigits; ++i)
        step *= 10;
    const std::int64_t raw = value.raw();
    std::int64_t q = raw / step; // truncated toward zero
    const std::int64_t r = raw % step;
    const std::int64_t twice = (r < 0 ? -r : r) * 2; // r < step <= 10^18, so twice fits
    if (twice > step || (twice == step && q % 2 != 0)) q += raw < 0 ? -1 : 1;
    return Currency::fromRaw(q * step);
}

} // namespace rules
