/*
 * Builds every installation path from one absolute program folder.
 */
#include "paths.h"

#include <QDir>

namespace core {

ProgramPaths ProgramPaths::in(const QString& programFolder) {
    ProgramPaths p;
    p.appDir = QDir(programFolder).absolutePath();
    // For example, "/opt/gmv" becomes "/opt/gmv/", while "/" is left as it is; the file names are
    // then appended directly.
    if (!p.appDir.endsWith(QLatin1Char('/'))) p.appDir += QLatin1Char('/');
    p.dbPath = p.appDir + QStringLiteral("gmv.db");
    p.backupDir = p.appDir + QStringLiteral("Backup");
    p.connPath = p.appDir + QStringLiteral("gmv.conn");
    return p;
}

} // namespace core
