#pragma once

#include "rules/currency.h"

#include <QString>

namespace reports {

// The scale of one group of three digits.
enum class Scale { Units, Thousands, Millions, Milliards, Trillions };

// A money amount in Russian words, e.g. "Сто двадцать рублей 50 копеек": roubles and kopecks, or
// US dollars and cents when dollars is true. Meant for amounts not below zero; a negative amount is
// written as its absolute value. Kopecks are the first two decimals, the rest is dropped.
QString AmountInWords(rules::Currency value, bool dollars);

// Words of one group (count 1 to 999) followed by the noun of its scale in the matching form, e.g.
// "две тысячи", "двадцать один рубль"; for Scale::Units the noun is the currency's.
QString GroupWords(int count, Scale scale, bool dollars);

} // namespace reports
