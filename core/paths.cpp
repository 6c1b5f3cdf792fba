#include "paths.h"

#include <QDir>

QString AppDir;
QString DBPath;
QString WrkImgDir;
QString MatImgDir;
QString BackupDir;
QString ConnPath;

void InitPaths(const QString& programFolder) {
    AppDir = QDir(programFolder).absolutePath();
    if (!AppDir.endsWith(QLatin1Char('/'))) AppDir += QLatin1Char('/');
    DBPath = AppDir + QStringLiteral("gmv.db");
    WrkImgDir = AppDir + QStringLiteral("WrkImg");
    MatImgDir = AppDir + QStringLiteral("MatImg");
    BackupDir = AppDir + QStringLiteral("Backup");
    ConnPath = AppDir + QStringLiteral("gmv.conn");
}
