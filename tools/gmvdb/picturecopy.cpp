/*
 * Copies every book's pictures from a source database's picture store into a target's, then checks
 * and places them, with the order checkTarget, copy, verify, and then finish or discard. The
 * constructor fixes the state all steps share. When both databases are files in one folder,
 * nothing is copied. When the target is a file elsewhere, pictures are written into "<book>.part"
 * staging folders, and finish() renames them into the book folders. When the target is not a file,
 * writes go straight to its store. verify() reads back from the same place copy() wrote.
 */
#include "picturecopy.h"

#include "core/durablefile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/picturestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

using core::DbError;
using db::PictureStore;

namespace {

// A slowdown for tests only: the tests that kill a copy at a given moment set GMV_TEST_COPY_PAUSE_MS, and
// gmv-db then waits that long after each picture it writes and after each picture or folder it moves
// into place, so that the moment lasts long enough to be caught. Unset, nothing waits.
void testPause() {
    // Read once per process, on the first call. An unset or non-numeric variable yields 0, so no
    // pause happens.
    static const int ms = qEnvironmentVariableIntValue("GMV_TEST_COPY_PAUSE_MS");
    if (ms > 0) QThread::msleep(ulong(ms));
}

// core::syncFolder returns an error text, empty on success; any text is turned into a DbError.
void sync(const QString& folder) {
    if (const QString error = core::syncFolder(folder); !error.isEmpty())
        throw DbError(QStringLiteral("Не удалось записать на диск %1").arg(error));
}

} // namespace

// For each key, its decimal form and a newline are fed into an outer SHA-256, then the SHA-256 of
// its data. An unreadable picture hashes as empty data. Only the first 16 hex digits (64 bits) of
// the result are kept.
QString picturesChecksum(PictureStore& store) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 key : store.keys()) {
        hash.addData(QByteArray::number(key) + '\n');
        hash.addData(
            QCryptographicHash::hash(store.read(key).value_or(QByteArray()), QCryptographicHash::Sha256));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

PictureCopy::PictureCopy(db::Connection& source, db::Connection& target)
    : m_source(source), m_target(target) {
    // A server target leaves m_folder empty and both flags false, so every step works directly on
    // the target's store.
    if (!m_target.dialect().isFile()) return;
    m_folder = QFileInfo(m_target.path()).absolutePath();
    // Compares the two files' folders after resolving links, so two paths to one folder count as
    // shared.
    m_shared = m_source.dialect().isFile() &&
               QFileInfo(m_source.path()).canonicalPath() == QFileInfo(m_target.path()).canonicalPath();
    // Staging is used only for a file target whose folder differs from the source's.
    m_staged = !m_shared;
}

// With m_folder "/data" and book "B", this gives "/data/B"; stagingFolder then gives
// "/data/B.part".
QString PictureCopy::bookFolder(const QString& book) const {
    return m_folder + QLatin1Char('/') + book;
}

QString PictureCopy::stagingFolder(const QString& book) const {
    return bookFolder(book) + QStringLiteral(".part");
}

void PictureCopy::checkTarget(bool replacing) {
    // A server target or a shared folder has no staging folders and nothing to check.
    if (!staged()) return;
    for (const QString& book : PictureStore::books()) {
        auto target = PictureStore::open(m_target, bookFolder(book));
        if (!replacing && !target->keys().isEmpty())
            throw DbError(QStringLiteral("В папке \"%1\" уже есть изображения: для новой базы данных нужна "
                                         "пустая папка изображений.")
                              .arg(target->location()));
        // removeRecursively returns true for a folder that does not exist, so only a failed
        // removal of leftovers throws.
        if (!QDir(stagingFolder(book)).removeRecursively())
            throw DbError(QStringLiteral("Не удалось удалить папку \"%1\", оставшуюся от прерванного "
                                         "копирования.")
                              .arg(QDir::toNativeSeparators(stagingFolder(book))));
    }
}

QStringList PictureCopy::copy() {
    QStringList report;
    for (const QString& book : PictureStore::books()) {
        // A shared folder already holds the source's pictures: the book gets a report line and no
        // copy.
        if (m_shared) {
            report << QStringLiteral("Изображения %1: общая папка с источником").arg(book);
            continue;
        }
        auto from = PictureStore::ofBook(m_source, book);
        auto to = staged() ? PictureStore::open(m_target, stagingFolder(book))
                           : PictureStore::ofBook(m_target, book);
        int count = 0;
        // Keys are listed first and read one at a time. A key that vanishes in between is skipped
        // and not counted.
        for (qint64 key : from->keys()) {
            const std::optional<QByteArray> jpeg = from->read(key);
            if (!jpeg) continue; // gone meanwhile
            to->write(key, *jpeg);
            ++count;
            testPause();
        }
        report << QStringLiteral("Изображения %1: %2").arg(book).arg(count);
    }
    return report;
}

// Compares key lists first, then the checksums. A shared folder is skipped because source and
// target are the same files.
void PictureCopy::verify() {
    if (m_shared) return;
    for (const QString& book : PictureStore::books()) {
        auto from = PictureStore::ofBook(m_source, book);
        auto to = staged() ? PictureStore::open(m_target, stagingFolder(book))
                           : PictureStore::ofBook(m_target, book);
        if (from->keys() != to->keys() || picturesChecksum(*from) != picturesChecksum(*to))
            throw DbError(
                QStringLiteral("Копия не совпадает с источником: изображения %1 другие.").arg(book));
    }
}

void PictureCopy::finish() {
    if (!staged()) return;
    for (const QString& book : PictureStore::books())
        moveIntoPlace(book);
    // One sync of the parent folder after all books makes the folder renames durable.
    sync(m_folder);
}

void PictureCopy::moveIntoPlace(const QString& book) {
    const QString staging = stagingFolder(book);
    const QString folder = bookFolder(book);
    // Neither folder exists: the book had no pictures before and has none now.
    if (!QFileInfo(staging).isDir() && !QFileInfo(folder).isDir()) return; // no pictures, before or now
    // Hidden and system entries count, so a folder holding only hidden files is not treated as
    // empty and replaced.
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // A book folder that is missing or empty is replaced by the staging folder in one step.
    if (QFileInfo(staging).isDir() && QDir(folder).isEmpty(everything)) {
        // A failed rename does not throw: control falls through to the file-by-file path below.
        const QString error = core::renameEntry(staging, folder, core::ExistingEntry::Replace);
        if (error.isEmpty()) {
            testPause();
            return;
        }
    }
    // The folder holds other files, or pictures of the unfinished copy this one replaces: the pictures go
    // one by one, each replacing the one of its name, and those of keys the source lacks are removed.
    if (!QDir().mkpath(folder))
        throw DbError(
            QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(folder)));
    QSet<QString> placed;
    // Only files, hidden ones included, are moved. Any subfolders are left behind and removed with
    // the staging folder.
    for (const QString& name : QDir(staging).entryList(QDir::Files | QDir::Hidden)) {
        const QString to = folder + QLatin1Char('/') + name;
        const QString error =
            core::renameEntry(staging + QLatin1Char('/') + name, to, core::ExistingEntry::Replace);
        if (!error.isEmpty())
            throw DbError(QStringLiteral("Не удалось перенести изображение в \"%1\": %2")
                              .arg(QDir::toNativeSeparators(to), error));
        placed << name;
        testPause();
    }
    auto store = PictureStore::open(m_target, folder);
    // Any key whose file name was not just moved in is left over from the earlier copy. This
    // relies on PictureStore::fileName giving the names the staging store wrote.
    for (qint64 key : store->keys())
        if (!placed.contains(PictureStore::fileName(key))) store->remove(key);
    // Makes the moves and removals in the book folder durable before the staging folder is
    // deleted.
    sync(folder);
    // The result is ignored: by now the pictures are in place.
    QDir(staging).removeRecursively();
}

void PictureCopy::discard() {
    // Removal results are ignored, which keeps this usable on failure paths.
    if (staged())
        for (const QString& book : PictureStore::books())
            QDir(stagingFolder(book)).removeRecursively();
}
