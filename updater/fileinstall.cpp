#include "fileinstall.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace updater {

namespace {

QByteArray digestOf(QIODevice& device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&device);
    return hash.result();
}

} // namespace

bool InstallFile(const QByteArray& content, const QString& target, QFileDevice::Permissions permissions,
                 QString* error, const std::function<void(const QString&)>& afterTempWritten) {
    const QFileInfo info(target);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *error = QStringLiteral("не удалось создать временный файл в папке %1: %2")
                     .arg(info.absolutePath(), temp.errorString());
        return false;
    }
    if (temp.write(content) != content.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        *error = QStringLiteral("не удалось записать файл %1: %2").arg(temp.fileName(), temp.errorString());
        return false;
    }
    temp.close();
    if (afterTempWritten) afterTempWritten(temp.fileName());

    QFile written(temp.fileName());
    const QByteArray expected = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    if (!written.open(QIODevice::ReadOnly) || written.size() != content.size() ||
        digestOf(written) != expected) {
        *error = QStringLiteral("записанный файл %1 не совпадает с новым").arg(temp.fileName());
        return false;
    }
    written.close();
    if (!temp.setPermissions(permissions)) {
        *error = QStringLiteral("не удалось задать права файла %1").arg(temp.fileName());
        return false;
    }
    // rename() replaces the old file in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0) {
        *error = QStringLiteral("не удалось заменить файл %1: %2")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

} // namespace updater
