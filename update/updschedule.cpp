/*
 * Turns an interval choice into milliseconds (r = 0 gives 600000, r = 8 gives 3000000) and judges
 * whether a check is due.
 */
#include "updschedule.h"

#include <algorithm>

namespace update {

int CheckIntervalMs(int r) {
    r = std::clamp(r, 0, IntervalChoices() - 1);
    return (r + ShortestIntervalMinutes / IntervalStepMinutes) * IntervalStepMinutes * 60 * 1000;
}

bool IsCheckDue(const QDateTime& nowUtc, const QDateTime& lastCheckUtc) {
    if (!lastCheckUtc.isValid()) return true;
    return lastCheckUtc.secsTo(nowUtc) >= qint64(LeastCheckAgeMinutes) * 60;
}

} // namespace update
