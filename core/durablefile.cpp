/*
 * Makes renames and QSaveFile commits survive a power cut by following each with an fsync of the
 * folder whose entries changed. renameEntry only renames. renameDurably calls it, then syncs the
 * destination folder and, when it differs, the source folder. commitDurably commits the save file
 * and then syncs its folder. Each step runs only if the one before it succeeded, and the first
 * failure becomes the result: a message text, or false for commitDurably.
 */
#include "durablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

QString syncFolder(const QString& folder) {
    // O_DIRECTORY makes a path that is not a folder fail here with ENOTDIR, so a plain file is
    // never synced by mistake.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("папка \"%1\": %2").arg(folder, systemError(errno));
    // The fsync error is saved before ::close, which may overwrite errno, so the message below
    // reports the fsync failure.
    int error = 0;
    // EINVAL: the file system does not sync folders; it has no later chance to do it better.
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    return error ? QStringLiteral("папка \"%1\": %2").arg(folder, systemError(error)) : QString();
}

QString renameEntry(const QString& from, const QString& to, ExistingEntry existing) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    int rc = 0;
    if (existing == ExistingEntry::Replace) {
        rc = ::rename(a.constData(), b.constData());
    } else {
        // With RENAME_NOREPLACE the kernel checks and renames in one step, and it fails with
        // EEXIST when `to` already exists.
        rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
        // A file system without the flag: the check and the rename are two steps there.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // When `to` exists, errno is set to EEXIST and rc stays non-zero, so the message reads
            // as if renameat2 itself had refused.
            if (QFileInfo::exists(to)) {
                errno = EEXIST;
            } else {
                rc = ::rename(a.constData(), b.constData());
            }
        }
    }
    if (rc == 0) return {};
    // errno here comes from the failed rename, or is the EEXIST set above.
    return QStringLiteral("не удалось переименовать \"%1\" в \"%2\": %3").arg(from, to, systemError(errno));
}

QString renameDurably(const QString& from, const QString& to, ExistingEntry existing) {
    if (QString error = renameEntry(from, to, existing); !error.isEmpty()) return error;
    // The destination folder is synced first because the new entry appears there; if that sync
    // fails, the source folder is not synced.
    if (QString error = syncFolder(folderOf(to)); !error.isEmpty()) return error;
    // Moving "a/x" to "b/x" syncs b, then a; a rename within one folder syncs it once.
    if (folderOf(from) != folderOf(to)) return syncFolder(folderOf(from));
    return {};
}

bool commitDurably(QSaveFile& file) {
    const QString name = file.fileName();
    // The && skips the sync when commit() failed; a sync failure's text is dropped, and only false
    // is returned.
    return file.commit() && syncFolder(folderOf(name)).isEmpty();
}

} // namespace core
