#pragma once

#include <QString>

// Folders and files of the installation, fixed by start-up from the program's own folder and read by the
// start-up code only (the picture folders belong to the data module, beside its database file).
extern QString AppDir;    // the program's folder, ending with "/"
extern QString DBPath;    // AppDir + "gmv.db"
extern QString BackupDir; // AppDir + "Backup": automatic copies of the database file
extern QString ConnPath;  // AppDir + "gmv.conn": when present, the PostgreSQL server to work on

void InitPaths(const QString& programFolder);
