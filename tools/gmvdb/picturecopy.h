#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace data {
class Connection;
class PictureStore;
} // namespace data

// Carries the pictures of every book from one database into a new one: from the folders beside a
// database file or from a server's table, into the folders beside the new file or into the new server
// database's table. Two database files in one folder share their picture folders: nothing is copied then.
//
// Into a new file's folders the pictures go by way of a staging folder beside each book's folder (the
// book's name and ".part"), and are moved into place only when the copy is complete: a copy cut off
// halfway, killed even, leaves no picture in the book's folder, and the next copy clears the staging
// folder it left. Into a server database they go in its transaction.
class PictureCopy {
public:
    PictureCopy(data::Connection& source, data::Connection& target);
    ~PictureCopy();

    // Refuses a new database file whose picture folders already hold pictures of some other database,
    // and clears what an earlier copy that was cut off left in the staging folders. Throws DbError.
    void checkTarget();
    // Copies every picture (into the staging folders of a new file) and returns a line per book for the
    // report. Throws DbError.
    QStringList copy();
    // Compares every book's keys and data in the source with what copy() wrote. Throws DbError.
    void verify();
    // Puts the pictures of a new file in place: moves them from the staging folders into the books'
    // folders. Throws DbError.
    void finish();
    // Removes what copy() and finish() wrote (the copy failed). Never throws.
    void undo();

private:
    bool shared() const;
    // Pictures of a new file go through staging folders.
    bool staged() const;
    QString bookFolder(const QString& book) const;
    QString stagingFolder(const QString& book) const;
    // Where copy() writes a book's pictures.
    std::unique_ptr<data::PictureStore> written(const QString& book) const;
    void moveIntoPlace(const QString& book);

    data::Connection& m_source;
    data::Connection& m_target;
    std::map<QString, std::vector<qint64>> m_written; // written into a server's table, by book
    QStringList m_placedFiles;                        // pictures finish() moved into a book's folder
    std::map<QString, bool> m_placedFolders;          // staging folders made book folders: was one there
};

// A checksum of a book's pictures (keys and data), the same for the same pictures in any store.
QString picturesChecksum(data::PictureStore& store);
