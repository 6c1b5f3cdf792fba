#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class PictureStore;
} // namespace db

// Carries the pictures of every book from one database into a new one: from the folders beside a
// database file or from a server's table, into the folders beside the new file or into the new server
// database's table. Two database files in one folder share their picture folders: nothing is copied then.
//
// Into a new file's folders the pictures go by way of a staging folder beside each book's folder (the
// book's name and ".part"), and are moved into place only once the new file itself is in place under its
// name, without its version mark: until then no picture appears in a book's folder, and a copy cut off
// after it leaves a file without the mark, which the next copy replaces together with the pictures it
// finds. Into a server database they go in the caller's transaction.
class PictureCopy {
public:
    // `target` stays the connection to the new database, also when it is reopened under its final name.
    PictureCopy(db::Connection& source, db::Connection& target);

    // Refuses a new database file whose picture folders already hold pictures, unless `replacing` (the
    // target is an unfinished copy, whose pictures these are), and clears what an earlier copy that was
    // cut off left in the staging folders. Throws DbError.
    void checkTarget(bool replacing);
    // Copies every picture (into the staging folders of a new file) and returns a line per book for the
    // report. Throws DbError.
    QStringList copy();
    // Compares every book's keys and data in the source with what copy() wrote. Throws DbError.
    void verify();
    // Puts the pictures of a new file in place: moves them from the staging folders into the books'
    // folders and removes the pictures an unfinished copy had left there and the source does not have.
    // The target is open on the new file in its place. Throws DbError.
    void finish();
    // Removes the staging folders (the copy failed before finish()). Never throws.
    void discard();

private:
    // Pictures of a new file go through staging folders.
    bool staged() const { return m_staged; }
    QString bookFolder(const QString& book) const;
    QString stagingFolder(const QString& book) const;
    void moveIntoPlace(const QString& book);

    db::Connection& m_source;
    db::Connection& m_target;
    bool m_shared = false; // two files in one folder
    bool m_staged = false;
    QString m_folder; // the new file's folder
};

// A checksum of a book's pictures (keys and data), the same for the same pictures in any store.
QString picturesChecksum(db::PictureStore& store);
