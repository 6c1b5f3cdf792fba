#include "rules/rounding.h"

#include <cmath>

namespace data {

double Dec2(double x) {
    // nearbyint rounds in the current rounding mode, which is round-half-even by default.
    const long double steps = std::nearbyint(static_cast<long double>(x) / 0.01L);
    return static_cast<double>(steps * 0.01L);
}

} // namespace data
