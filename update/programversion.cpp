/*
 * Reads the program file's version block and normalizes its version, with NoVersion when the block
 * yields nothing.
 */
#include "programversion.h"

#include "core/versionblock.h"
#include "versionnumber.h"

namespace update {

QString ProgramVersionText(const QString& programFile) {
    const QString version = core::FileVersionOf(programFile);
    return version.isEmpty() ? QString::fromLatin1(NoVersion) : NormalizedVersionText(version);
}

} // namespace update
