#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace data {

// A day written on a command line: "DD.MM.YYYY" (as the program shows dates) or "YYYY-MM-DD", with
// two-digit day and month; nullopt for anything else, and for a day the calendar does not have.
std::optional<QDate> ParseDayArgument(const QString& text);

} // namespace data
