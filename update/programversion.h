#pragma once

#include <QString>

namespace update {

// The version of a program file from its version block: the four numbers of "FileVersion" without
// leading zeros, or "0000.00.00.0000" when the file has no readable block.
QString ProgramVersionText(const QString& programFile);

} // namespace update
