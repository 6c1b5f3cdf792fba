/*
 * Tells whether a database file sits on a file system reached over the network, and builds the
 * warning for that case. FileSystemTypeOf asks QStorageInfo for the type of the volume that holds
 * the file's directory, IsNetworkFileSystem matches that type name against known network types,
 * and NetworkShareWarning returns text only when that match succeeds.
 */
#include "db/networkshare.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace db {

bool IsNetworkFileSystem(const QString& type) {
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"), QStringLiteral("cifs"),      QStringLiteral("smb"),
        QStringLiteral("smbfs"), QStringLiteral("smb2"), QStringLiteral("smb3"),      QStringLiteral("ncpfs"),
        QStringLiteral("afs"),   QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("9p"),
        QStringLiteral("davfs"), QStringLiteral("coda"), QStringLiteral("lustre"),    QStringLiteral("ocfs2"),
        QStringLiteral("gfs2"),
    };
    static const QStringList networkFuse = {
        QStringLiteral("sshfs"),     QStringLiteral("glusterfs"), QStringLiteral("davfs2"),
        QStringLiteral("rclone"),    QStringLiteral("s3fs"),      QStringLiteral("smbnetfs"),
        QStringLiteral("curlftpfs"),
    };
    // Case and surrounding spaces are ignored, so " NFS4 " matches as "nfs4".
    const QString t = type.trimmed().toLower();
    if (network.contains(t)) return true;
    // FUSE file systems name their driver after a dot: "fuse.sshfs".
    if (t.startsWith(QLatin1String("fuse.")) || t.startsWith(QLatin1String("fuseblk.")))
        return networkFuse.contains(t.section(QLatin1Char('.'), 1));
    // Any other type counts as local, the empty one included; for FUSE types only the field after
    // the first dot is matched, so "fuse.sshfs" is looked up as "sshfs".
    return false;
}

QString FileSystemTypeOf(const QString& path) {
    // The directory is looked up rather than the file, so the file need not exist yet.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    // An invalid storage gives an empty type, which IsNetworkFileSystem treats as local.
    return storage.isValid() ? QString::fromUtf8(storage.fileSystemType()) : QString();
}

QString NetworkShareWarning(const QString& databasePath, const QString& type) {
    if (!IsNetworkFileSystem(type)) return QString();
    return QStringLiteral(
               "Файл базы данных \"%1\" находится на сетевом диске (%2).\n"
               "Если с ним одновременно работают несколько компьютеров, файл может быть повреждён. "
               "Для работы с нескольких рабочих мест используйте сервер PostgreSQL.")
        .arg(databasePath, type);
}

} // namespace db
