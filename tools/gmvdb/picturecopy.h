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
class PictureCopy {
public:
    PictureCopy(data::Connection& source, data::Connection& target);
    ~PictureCopy();

    // Refuses a new database file whose picture folders already hold pictures of some other database.
    // Throws DbError.
    void checkTarget();
    // Copies every picture and returns a line per book for the report. Throws DbError.
    QStringList copy();
    // Compares every book's keys and data in both databases. Throws DbError.
    void verify();
    // Removes what copy() wrote (the copy failed). Never throws.
    void undo();

private:
    bool shared() const;
    std::unique_ptr<data::PictureStore> store(data::Connection& db, const QString& book) const;

    data::Connection& m_source;
    data::Connection& m_target;
    std::map<QString, std::vector<qint64>> m_written;
};

// A checksum of a book's pictures (keys and data), the same for the same pictures in any store.
QString picturesChecksum(data::PictureStore& store);
