/*
 * Replaces a file by staging its new content under a hidden temporary name in the same folder and
 * renaming it over the target afterwards. stage must succeed before place, and the object keeps
 * the temporary path between the two calls. The destructor removes a staged file that was never
 * placed.
 */
#include "fileinstall.h"

#include "core/durablefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace updater {

namespace {

// SHA-256 of the device from its current position to its end.
QByteArray digestOf(QIODevice& device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&device);
    return hash.result();
}

} // namespace

StagedFile::~StagedFile() {
    discard();
}

QString StagedFile::temporaryPath(const QString& target) {
    const QFileInfo info(target);
    // "/opt/app/prog" gives "/opt/app/.prog.new"; staying in the target's folder keeps the later
    // rename on one file system.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".new");
}

void StagedFile::discard() {
    if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
    m_temporary.clear();
}

bool StagedFile::stage(const QByteArray& content, const QString& target, QFileDevice::Permissions permissions,
                       QString* error, const std::function<void(const QString&)>& afterWritten) {
    discard();
    m_target = target;
    const QString path = temporaryPath(target);
    QFile::remove(path); // what an interrupted run left
    QFile temp(path);
    // NewOnly fails if the name exists again after the removal above, so the code never writes
    // into a file that appeared in between.
    if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("не удалось создать временный файл %1: %2").arg(path, temp.errorString());
        return false;
    }
    // Recorded at once, so every later failure removes the file through discard.
    m_temporary = path;
    if (temp.write(content) != content.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        *error = QStringLiteral("не удалось записать файл %1: %2").arg(path, temp.errorString());
        discard();
        return false;
    }
    temp.close();
    if (afterWritten) afterWritten(path);

    QFile written(path);
    const QByteArray expected = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    if (!written.open(QIODevice::ReadOnly) || written.size() != content.size() ||
        digestOf(written) != expected) {
        *error = QStringLiteral("записанный файл %1 не совпадает с новым").arg(path);
        discard();
        return false;
    }
    written.close();
    if (!QFile::setPermissions(path, permissions)) {
        *error = QStringLiteral("не удалось задать права файла %1").arg(path);
        discard();
        return false;
    }
    return true;
}

bool StagedFile::place(QString* error) {
    if (m_temporary.isEmpty()) {
        *error = QStringLiteral("новый файл %1 не подготовлен").arg(m_target);
        return false;
    }
    // rename() replaces the old file in one step.
    const QString failure = core::renameDurably(m_temporary, m_target, core::ExistingEntry::Replace);
    // If the temporary file still exists, the rename did not happen; the file stays recorded so
    // the destructor removes it.
    if (!failure.isEmpty() && QFileInfo::exists(m_temporary)) {
        *error = failure;
        return false;
    }
    m_temporary.clear();
    if (!failure.isEmpty()) { // renamed, but the folder could not be synced
        *error = failure;
        return false;
    }
    return true;
}

} // namespace updater
