#pragma once

#include "rules/currency.h"

#include <QString>

namespace rules {

// An amount of money as a person reads it, wherever it is shown (grids, bound edits, menus, link texts):
// two decimals rounded half to even, the decimal comma, and the thousands set apart by a blank
// ("1 250,50", "-3 000,00", "0,00"). Typing accepts this form as well as the plain one ("1250,5").
QString MoneyText(Currency amount);

} // namespace rules
