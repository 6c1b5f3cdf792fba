#pragma once

#include "rules/currency.h"

#include <vector>

namespace rules {

// The money of an order at a glance: what its works and its materials come to, what has been paid on it
// (money entries of the order, its material lines and its work lines: money in counts, money paid back
// to the customer takes away), and what remains to be paid.
struct OrderTotals {
    Currency works;
    Currency materials;
    Currency paid;
    // works + materials − paid: below 0 the customer has paid more than the order comes to.
    Currency due() const { return works + materials - paid; }
};

// Sums the amounts of the order's work lines, of its material lines, and of its money entries.
OrderTotals OrderTotalsOf(const std::vector<Currency>& workAmounts,
                          const std::vector<Currency>& materialAmounts,
                          const std::vector<Currency>& entryAmounts);

} // namespace rules
