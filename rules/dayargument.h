#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace rules {

// A day written on a command line: "DD.MM.YYYY" (as the program shows dates) or "YYYY-MM-DD", with
// two-digit day and month; nullopt for anything else, and for a day the calendar does not have.
std::optional<QDate> ParseDayArgument(const QString& text);

struct DayPeriod {
    QDate first;
    QDate last;
};

// A period written on a command line as its first and last day; nullopt with the user's message in
// `error` when a day is not one (see ParseDayArgument) or the period is the wrong way round.
std::optional<DayPeriod> ParsePeriodArguments(const QString& first, const QString& last, QString* error);

} // namespace rules
