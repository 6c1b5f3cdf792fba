#pragma once

#include <QDate>
#include <QString>

namespace rules {

// A date typed into a date edit: day, month and four-digit year separated by points ("05.03.2026",
// " 5. 3.2026"); a null date for anything else and for a day the calendar does not have.
QDate ParseTypedDate(const QString& text);

// A period typed as its first and last day: an empty text when both are dates and the first is not after
// the last, else the user's message saying what is wrong.
QString TypedPeriodMessage(const QString& firstDay, const QString& lastDay);

} // namespace rules
