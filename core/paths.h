#pragma once

#include <QString>

// Folders and files of the installation, fixed at start from the program's own folder.
extern QString AppDir;    // the program's folder, ending with "/"
extern QString DBPath;    // AppDir + "gmv.db"
extern QString WrkImgDir; // AppDir + "WrkImg": sketches of works
extern QString MatImgDir; // AppDir + "MatImg": pictures of materials
extern QString BackupDir; // AppDir + "Backup": automatic copies of the database file
extern QString ConnPath;  // AppDir + "gmv.conn": when present, the PostgreSQL server to work on

void InitPaths(const QString& programFolder);
