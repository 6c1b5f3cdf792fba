#pragma once

#include <QIODevice>
#include <QMap>
#include <QString>

namespace core {

// Name of the ELF section that holds a program file's version block.
inline constexpr const char* VersionBlockSection = ".gmv_version";

// The key=value lines of a program file's version block (FileVersion, ProductName, ...), read from the
// file without running it. Empty when the file cannot be read, is not a 64-bit ELF file or has no block.
QMap<QString, QString> ReadVersionBlock(const QString& programFile);
// The same from an open, seekable device (a program file embedded in another).
QMap<QString, QString> ReadVersionBlock(QIODevice& programFile);

// The entry "FileVersion" of the block (keys compared without regard to case); empty when there is none.
QString FileVersionOf(const QString& programFile);
QString FileVersionOf(QIODevice& programFile);

} // namespace core
