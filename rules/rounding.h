#pragma once

#include "rules/currency.h"

namespace rules {

// Rounds to 2 decimals: the nearest integer to x / 0.01 (an exact half goes to the even integer),
// computed in extended precision, multiplied by 0.01. Used for every gram result.
double Dec2(double x);

// Money rounded to a multiple of 10 to the power of `digits` (-2: hundredths, 0: whole units, 2:
// hundreds); an exact half goes to the even multiple. Rounding finer than the ten-thousandths money
// carries changes nothing.
Currency RoundCurrencyTo(Currency value, int digits);

} // namespace rules
