/*
 * Holds a flock on the folder's lock file through an open descriptor; m_fd being 0 or more means
 * the lock is held.
 */
#include "programlock.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {

QString ProgramLock::pathIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("gmv.lock"));
}

bool ProgramLock::tryLock(const QString& folder, Mode mode) {
    // Any lock already held is dropped first; after a failure the object holds none.
    release();
    const QByteArray path = QFile::encodeName(pathIn(folder));
    // O_CREAT makes the lock file when it is missing.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB makes a conflicting lock fail at once instead of waiting.
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ProgramLock::release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace core
