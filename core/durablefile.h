#pragma once

#include <QString>

class QSaveFile;

// Files replaced by writing a temporary file and renaming it over the old one. The rename itself is a
// change of the folder, which the file system may still hold in memory after the call returns: a power cut
// right after "done" could then bring back the old file or lose the new one. Each function here makes the
// folder's change reach the disk (fsync of the folder) before it reports success.
namespace core {

// What a rename does with an entry already under the new name.
enum class ExistingEntry {
    Keep,   // the rename fails and the entry stays
    Replace // the entry is replaced in one step (a folder only when it is empty)
};

// Writes the folder's entries (names added, removed, renamed) to the disk. A file system that cannot
// sync a folder (some network shares) counts as done. Returns an empty text, or why it failed.
QString syncFolder(const QString& folder);

// Renames a file or a folder without syncing anything: for a batch of renames whose folders are synced
// once at the end with syncFolder. Returns an empty text, or why it failed.
QString renameEntry(const QString& from, const QString& to, ExistingEntry existing = ExistingEntry::Keep);

// Renames a file or a folder and syncs the folder it went into (and the one it left, when another).
// Returns an empty text, or why it failed; the rename itself may have happened when only a sync failed.
QString renameDurably(const QString& from, const QString& to, ExistingEntry existing = ExistingEntry::Keep);

// QSaveFile::commit(), which flushes the new file to the disk and renames it over the old one, followed
// by the sync of its folder. False when either failed (the file's errorString() tells for the commit).
bool commitDurably(QSaveFile& file);

} // namespace core
