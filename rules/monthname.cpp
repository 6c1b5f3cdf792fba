/*
 * Names a month and year for reports from a fixed table of Russian month names, indexed from 0.
 */
#include "rules/monthname.h"

namespace rules {

QString MonthYearName(int year, int month) {
    static const char* const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    if (month < 1 || month > 12) return QString();
    // Month 3 reads names[2].
    return QString::fromUtf8(names[month - 1]) + QLatin1Char(' ') + QString::number(year);
}

} // namespace rules
