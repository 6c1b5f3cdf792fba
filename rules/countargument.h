#pragma once

#include <QString>
#include <optional>

namespace rules {

// A whole number written on a command line for a count or a seed, from 0 to `max`; nullopt for a word, a
// negative number or one too large.
std::optional<qint64> ParseCountArgument(const QString& text, qint64 max);

} // namespace rules
