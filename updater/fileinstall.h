#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

namespace updater {

// Puts new content in place of a file without ever leaving it half written: the content goes into a
// temporary file in the same folder, is flushed to the disk, read back and compared with what was meant
// (size and digest), and only then renamed over the file in one step. On any failure the old file is left
// as it was, the temporary file is removed and `error` says what went wrong.
//
// `afterTempWritten` (may be empty) is called with the temporary file's path once it is complete, before
// it is checked; an exception it throws passes on, the old file untouched.
bool InstallFile(const QByteArray& content, const QString& target, QFileDevice::Permissions permissions,
                 QString* error, const std::function<void(const QString&)>& afterTempWritten = {});

} // namespace updater
