#pragma once

#include "rules/currency.h"

#include <array>

namespace rules {

// The cash report's three rows: money of work lines, of material lines, and everything else.
enum class CashRow { Works = 0, Materials = 1, Other = 2 };

// The row of a money entry by its link kind (LinkKind of order, material line, work line): a material
// line alone goes to Materials, a work line alone to Works, anything else (no link, the order itself,
// more than one link) to Other.
CashRow CashRowOf(int linkKind);

struct CashTotals {
    std::array<Currency, 3> in{};
    std::array<Currency, 3> out{};

    // An amount above 0 is money in; any other (0 included) adds its absolute value to money out.
    void add(CashRow row, Currency amount);
};

} // namespace rules
