/*
 * Money as text via Currency::toFixedString: two decimals and a decimal comma.
 */
#include "rules/moneytext.h"

namespace rules {

QString MoneyText(Currency amount) {
    return amount.toFixedString(2, QLatin1Char(','), true);
}

} // namespace rules
