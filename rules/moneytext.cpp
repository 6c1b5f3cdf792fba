#include "rules/moneytext.h"

namespace data {

QString MoneyText(Currency amount) {
    return amount.toFixedString(2, QLatin1Char(','), true);
}

} // namespace data
