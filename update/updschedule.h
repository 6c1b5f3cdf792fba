#pragma once

#include <QDateTime>

namespace update {

// The periodic check: every 10 to 50 minutes, in steps of 5, it asks the server when the last exchange
// is at least 12 hours old.
inline constexpr int ShortestIntervalMinutes = 10;
inline constexpr int LongestIntervalMinutes = 50;
inline constexpr int IntervalStepMinutes = 5;
inline constexpr int LeastCheckAgeMinutes = 720;

// How many intervals there are to choose from (0 .. IntervalChoices() - 1).
constexpr int IntervalChoices() {
    return (LongestIntervalMinutes - ShortestIntervalMinutes) / IntervalStepMinutes + 1;
}
// The interval of choice r (clamped to the choices), in milliseconds: (r + 2) × 5 minutes.
int CheckIntervalMs(int r);

// Whether the timer asks the server: the last exchange (UTC; invalid = never) is at least 12 hours
// before now (UTC). A last exchange in the future counts as not old enough.
bool IsCheckDue(const QDateTime& nowUtc, const QDateTime& lastCheckUtc);

} // namespace update
