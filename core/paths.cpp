#include "paths.h"

#include <QDir>

QString AppDir;
QString DBPath;
QString BackupDir;
QString ConnPath;

void InitPaths(const QString& programFolder) {
    AppDir = QDir(programFolder).absolutePath();
    if (!AppDir.endsWith(QLatin1Char('/'))) AppDir += QLatin1Char('/');
    DBPath = AppDir + QStringLiteral("gmv.db");
    BackupDir = AppDir + QStringLiteral("Backup");
    ConnPath = AppDir + QStringLiteral("gmv.conn");
}
