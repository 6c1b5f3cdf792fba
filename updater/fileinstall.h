#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

namespace updater {

// New content for a file, put in place in two steps so that nothing is replaced before everything is
// ready: stage() writes it under a temporary name beside the file (a dot, the file's name and ".new"),
// flushes it to the disk, reads it back and compares it with what was meant (size and digest); place()
// later renames it over the file in one step and syncs the folder, so that the rename survives a power
// cut. A staged file that is never placed is removed when the object ends; the old file stays as it was.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Writes and checks the temporary file. `afterWritten` (may be empty) is called with its path once it
    // is complete, before it is checked; an exception it throws passes on. False with `error` telling
    // what went wrong; the temporary file is removed then.
    bool stage(const QByteArray& content, const QString& target, QFileDevice::Permissions permissions,
               QString* error, const std::function<void(const QString&)>& afterWritten = {});
    // Renames the staged file over the target and syncs the folder. False with `error` on failure.
    bool place(QString* error);

    QString target() const { return m_target; }
    // The temporary name beside a target.
    static QString temporaryPath(const QString& target);

private:
    void discard();

    QString m_target;
    QString m_temporary; // set while a staged file waits for place()
};

} // namespace updater
