#pragma once

#include "rules/backupschedule.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Writes a consistent copy of the open database into a new file, with the engine's online backup (other
// connections may go on working meanwhile). The copy is written beside the target and renamed into
// place only when complete, so a failure (a full disk, say) leaves no partial file under the target's
// name and never touches a file already there. Throws DbError.
void BackupDatabase(Connection& source, const QString& targetPath);

// The automatic backups of the database file kept in one folder as "gmv-YYYY-MM-DD.db" (the rules of
// which are due, kept and dated in the future are in backupschedule.h).
namespace autobackup {

struct Outcome {
    QString written;    // the copy made, or empty when today's copy was there already
    QStringList future; // the copies dated after today
};
// Makes today's copy when there is none yet, then removes all but the KeptCopies newest by the day in
// their names. Throws DbError when the copy fails; no copy is removed then.
Outcome run(Connection& source, const QString& folder, const QDate& today);

} // namespace autobackup

} // namespace db
