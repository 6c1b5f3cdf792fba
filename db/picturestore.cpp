/*
 * Keeps each row's JPEG picture either as a file named by its key in a folder or as a row of the
 * Foto table keyed by book and row key. The static factories choose between the two from the
 * connection's dialect: when it keeps pictures in a table, a server book is named by the last part
 * of the folder path. On a file database, ofBook puts the book's folder beside the database file.
 * Both stores report every failure as a DbError.
 */
#include "db/picturestore.h"

#include "core/durablefile.h"
#include "db/connection.h"
#include "db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace db {

namespace {

// Picture files in a folder.
class FolderPictureStore : public PictureStore {
public:
    // The folder is cleaned once, so path() can join it with a single slash: "pics/WrkImg/"
    // becomes "pics/WrkImg".
    explicit FolderPictureStore(const QString& folder) : m_folder(QDir::cleanPath(folder)) {}

    bool isAvailable() const override { return QFileInfo(m_folder).isDir(); }
    QString location() const override { return QDir::toNativeSeparators(m_folder); }

    // A folder that happens to have the picture's name does not count as a picture.
    bool contains(qint64 key) override { return QFileInfo(path(key)).isFile(); }

    std::optional<QByteArray> read(qint64 key) override {
        QFile file(path(key));
        // A missing file means no picture. A file that exists but cannot be opened throws, so
        // callers can tell "none" from "unreadable".
        if (!file.exists()) return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) throw failure(file.fileName(), file.errorString());
        return file.readAll();
    }

    void write(qint64 key, const QByteArray& jpeg) override {
        // mkpath also succeeds when the folder already exists, so the first write to a book
        // creates its folder.
        if (!QDir().mkpath(m_folder)) throw failure(m_folder, QStringLiteral("не удалось создать папку"));
        // Written beside the old file and put in its place only when complete.
        QSaveFile file(path(key));
        // The chain stops at the first failing step. The save file is then dropped without
        // committing, so the previous picture stays as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !core::commitDurably(file))
            throw failure(file.fileName(), file.errorString());
    }

    void remove(qint64 key) override {
        QFile file(path(key));
        // Removing a picture that is not there is not an error. Only an existing file that cannot
        // be deleted throws.
        if (file.exists() && !file.remove()) throw failure(file.fileName(), file.errorString());
    }

    QList<qint64> keys() override {
        QList<qint64> out;
        const QStringList names =
            QDir(m_folder).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            bool ok = false;
            // chopped(4) drops the ".jpg". A name that does not round-trip through fileName, such
            // as "057.jpg" or "+5.jpg", is not a key's file.
            const qint64 key = name.chopped(4).toLongLong(&ok);
            // Only the names the program itself gives ("057.jpg" is no row's picture).
            if (ok && fileName(key) == name) out << key;
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    QString path(qint64 key) const { return m_folder + QLatin1Char('/') + fileName(key); }
    // Returned rather than thrown, so each caller throws it with its own path and the error text
    // of its device.
    static DbError failure(const QString& path, const QString& reason) {
        return DbError(
            QStringLiteral("Файл изображения \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
    }

    QString m_folder;
};

// Pictures in the database's table Foto.
class TablePictureStore : public PictureStore {
public:
    // Holds the connection by reference, so the store must not outlive it.
    TablePictureStore(Connection& db, const QString& book) : m_db(db), m_book(book) {}

    // Available whenever the connection is open, whatever the table holds.
    bool isAvailable() const override { return m_db.isOpen(); }
    QString location() const override { return QStringLiteral("Foto (%1)").arg(m_book); }

    bool contains(qint64 key) override {
        // Counts instead of selecting Data, so the JPEG bytes are not transferred just to test
        // that the picture exists.
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM Foto WHERE Book = :b AND RowKey = :k"),
                           params(key))
                   .toLongLong() > 0;
    }

    std::optional<QByteArray> read(qint64 key) override {
        const QVariant data =
            m_db.scalar(QStringLiteral("SELECT Data FROM Foto WHERE Book = :b AND RowKey = :k"), params(key));
        // A null result gives no picture, and anything else is returned as bytes.
        if (data.isNull()) return std::nullopt;
        return data.toByteArray();
    }

    void write(qint64 key, const QByteArray& jpeg) override {
        Params p = params(key);
        p.emplace_back(QStringLiteral("d"), jpeg);
        // One upsert on (Book, RowKey) either adds the picture or replaces it inside a single
        // statement. On PostgreSQL this needs a unique constraint or index over those two columns.
        m_db.exec(QStringLiteral("INSERT INTO Foto (Book, RowKey, Data) VALUES (:b, :k, :d) "
                                 "ON CONFLICT (Book, RowKey) DO UPDATE SET Data = excluded.Data"),
                  p);
    }

    void remove(qint64 key) override {
        m_db.exec(QStringLiteral("DELETE FROM Foto WHERE Book = :b AND RowKey = :k"), params(key));
    }

    QList<qint64> keys() override {
        QList<qint64> out;
        // ORDER BY gives the ascending order the interface promises.
        auto q = m_db.select(QStringLiteral("SELECT RowKey FROM Foto WHERE Book = :b ORDER BY RowKey"),
                             {{QStringLiteral("b"), m_book}});
        while (q->next())
            out << q->toInt64(0);
        return out;
    }

private:
    // Every statement filters on :b and :k. write adds :d to these.
    Params params(qint64 key) const { return {{QStringLiteral("b"), m_book}, {QStringLiteral("k"), key}}; }

    Connection& m_db;
    QString m_book;
};

} // namespace

std::unique_ptr<PictureStore> PictureStore::open(Connection& db, const QString& folder) {
    if (db.dialect().keepsPicturesInTable())
        return std::make_unique<TablePictureStore>(db, QFileInfo(QDir::cleanPath(folder)).fileName());
    return std::make_unique<FolderPictureStore>(folder);
}

std::unique_ptr<PictureStore> PictureStore::ofBook(Connection& db, const QString& book) {
    if (db.dialect().keepsPicturesInTable()) return std::make_unique<TablePictureStore>(db, book);
    // The folder sits beside the database file: "/srv/gmv.db" with "WrkImg" gives "/srv/WrkImg".
    return std::make_unique<FolderPictureStore>(QFileInfo(db.path()).absolutePath() + QLatin1Char('/') +
                                                book);
}

const QStringList& PictureStore::books() {
    static const QStringList names{QStringLiteral("WrkImg"), QStringLiteral("MatImg")};
    return names;
}

QString PictureStore::fileName(qint64 key) {
    // Decimal with no padding, so 57 gives "57.jpg". keys() accepts only names that this function
    // would produce.
    return QString::number(key) + QStringLiteral(".jpg");
}

} // namespace db
