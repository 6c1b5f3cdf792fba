#pragma once

#include <QString>

namespace core {

// Folders and files of the installation, fixed by start-up from the program's own folder and read by the
// start-up code only (the picture folders belong to the data module, beside its database file).
struct ProgramPaths {
    QString appDir;    // the program's folder, ending with "/"
    QString dbPath;    // appDir + "gmv.db"
    QString backupDir; // appDir + "Backup": automatic copies of the database file
    QString connPath;  // appDir + "gmv.conn": when present, the PostgreSQL server to work on

    static ProgramPaths in(const QString& programFolder);
};

} // namespace core
