/*
 * Reads a command-line count as a 64-bit integer, refusing text that does not parse, negatives and
 * values above max.
 */
#include "rules/countargument.h"

namespace rules {

std::optional<qint64> ParseCountArgument(const QString& text, qint64 max) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0 || v > max) return std::nullopt;
    return v;
}

} // namespace rules
