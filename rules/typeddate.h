#pragma once

#include <QDate>
#include <QString>

namespace data {

// A date typed into a date edit: day, month and four-digit year separated by points ("05.03.2026",
// " 5. 3.2026"); a null date for anything else and for a day the calendar does not have.
QDate ParseTypedDate(const QString& text);

} // namespace data
