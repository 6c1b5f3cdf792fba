#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {

class Connection;

// Writes a consistent copy of the open database into a new file, with the engine's online backup (other
// connections may go on working meanwhile). The copy is written beside the target and renamed into
// place only when complete, so a failure (a full disk, say) leaves no partial file under the target's
// name and never touches a file already there. Throws DbError.
void BackupDatabase(Connection& source, const QString& targetPath);

// The automatic backups of the database file kept in one folder as "gmv-YYYY-MM-DD.db".
namespace autobackup {

inline constexpr int KeptCopies = 14;

QString fileName(const QDate& day);
// The backups in the folder, newest first.
QStringList existing(const QString& folder);
// A new backup is due when there is none, or the newest was written a day ago or earlier.
bool isDue(const QString& folder, const QDateTime& now);
// Makes the backup of `now`'s day when one is due and removes all but the newest KeptCopies. Returns
// the file written, or an empty text when none was due. Throws DbError when the backup fails; the older
// backups are left as they were.
QString run(Connection& source, const QString& folder, const QDateTime& now);

} // namespace autobackup

} // namespace data
