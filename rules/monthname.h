#pragma once

#include <QString>

namespace rules {

// A calendar month as the reports name it: the Russian month name and the year, "Январь 2024".
// An empty text for a month outside 1..12.
QString MonthYearName(int year, int month);

} // namespace rules
