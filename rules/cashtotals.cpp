/*
 * Sorts money entries into the cash report's rows by link kind, and sums each row's money in and
 * money out separately.
 */
#include "rules/cashtotals.h"

namespace rules {

CashRow CashRowOf(int linkKind) {
    switch (linkKind) {
    case 3:
        return CashRow::Materials;
    case 4:
        return CashRow::Works;
    default:
        return CashRow::Other;
    }
}

void CashTotals::add(CashRow row, Currency amount) {
    const auto i = size_t(row);
    if (amount > Currency())
        in[i] += amount;
    else
        out[i] += amount.abs();
}

} // namespace rules
