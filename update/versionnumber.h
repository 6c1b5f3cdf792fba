#pragma once

#include <QString>

namespace update {

// The version a program file without a version block has.
inline constexpr const char* NoVersion = "0000.00.00.0000";

// A version "major.minor.revision.build" as one comparable number: the major number's digits, minor and
// revision padded to two digits, the build padded to four (2019.9.26.908 → 201909260908). 0 for any text
// of another shape: a character other than a digit or ".", fewer than four parts, an empty part, a minor
// or revision of more than two digits, a build of more than four, or a number too large for 64 bits.
qint64 VersionToNumber(const QString& text);

// The four numbers of a version text joined by "." without leading zeros ("2019.09.026.0908" →
// "2019.9.26.908"); NoVersion when the text is not four dot-separated numbers.
QString NormalizedVersionText(const QString& text);

} // namespace update
