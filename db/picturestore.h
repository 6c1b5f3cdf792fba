#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace db {

class Connection;

// The JPEG pictures of a book's rows (the sketches of works, the photos of materials), one per row, found
// by the row's key. A book is named by its picture folder: "WrkImg" for works, "MatImg" for materials.
//
// A database file keeps them as files in the book's folder, named by the key in decimal and ".jpg"
// ("57.jpg" for the row with key 57), so that the folder next to the program holds them. A server
// database keeps them in its table Foto (book, key, JPEG data), so that every workstation sees the same
// pictures. The connection's kind chooses the store.
class PictureStore {
public:
    virtual ~PictureStore() = default;

    // Whether the book can hold pictures: its folder exists (a file database) or the server is there.
    virtual bool isAvailable() const = 0;
    // Where the pictures are, for messages: the folder, or the book in the server's table.
    virtual QString location() const = 0;

    // Whether the row has a picture.
    virtual bool contains(qint64 key) = 0;
    // The row's JPEG data; nothing when the row has no picture. Throws DbError when it has one that
    // cannot be read.
    virtual std::optional<QByteArray> read(qint64 key) = 0;
    // Stores the row's JPEG data, replacing a picture it had; the old one stays until the new one is
    // complete. Throws DbError.
    virtual void write(qint64 key, const QByteArray& jpeg) = 0;
    // Removes the row's picture; nothing happens when it has none. Throws DbError.
    virtual void remove(qint64 key) = 0;
    // The keys of every row that has a picture, ascending. Throws DbError.
    virtual QList<qint64> keys() = 0;

    // The store of the pictures in `folder` (the book is the folder's name on a server).
    static std::unique_ptr<PictureStore> open(Connection& db, const QString& folder);
    // The store of a book of a database: on a file database the folder of that name beside the file.
    static std::unique_ptr<PictureStore> ofBook(Connection& db, const QString& book);
    // The books that have pictures: "WrkImg" and "MatImg".
    static const QStringList& books();
    // The name of a row's picture file: "57.jpg".
    static QString fileName(qint64 key);
};

} // namespace db
