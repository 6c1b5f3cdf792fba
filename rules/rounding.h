#pragma once

namespace data {

// Rounds to 2 decimals: the nearest integer to x / 0.01 (an exact half goes to the even integer),
// computed in extended precision, multiplied by 0.01. Used for every gram result.
double Dec2(double x);

} // namespace data
