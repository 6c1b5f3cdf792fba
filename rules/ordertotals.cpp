/*
 * Adds up an order's work, material and money-entry amounts, each list separately, into an
 * OrderTotals from which due() is derived.
 */
#include "rules/ordertotals.h"

namespace rules {

namespace {

Currency sum(const std::vector<Currency>& amounts) {
    // An empty list gives the default-constructed Currency.
    Currency total;
    for (const Currency a : amounts)
        total += a;
    return total;
}

} // namespace

OrderTotals OrderTotalsOf(const std::vector<Currency>& workAmounts,
                          const std::vector<Currency>& materialAmounts,
                          const std::vector<Currency>& entryAmounts) {
    return {sum(workAmounts), sum(materialAmounts), sum(entryAmounts)};
}

} // namespace rules
