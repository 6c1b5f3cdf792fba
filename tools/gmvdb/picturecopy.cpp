#include "picturecopy.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/picturestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using data::DbError;
using data::PictureStore;

QString picturesChecksum(PictureStore& store) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 key : store.keys()) {
        hash.addData(QByteArray::number(key) + '\n');
        hash.addData(
            QCryptographicHash::hash(store.read(key).value_or(QByteArray()), QCryptographicHash::Sha256));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

PictureCopy::PictureCopy(data::Connection& source, data::Connection& target)
    : m_source(source), m_target(target) {}

PictureCopy::~PictureCopy() = default;

bool PictureCopy::shared() const {
    if (!m_source.dialect().isFile() || !m_target.dialect().isFile()) return false;
    return QFileInfo(m_source.path()).canonicalPath() == QFileInfo(m_target.path()).canonicalPath();
}

bool PictureCopy::staged() const {
    return m_target.dialect().isFile() && !shared();
}

QString PictureCopy::bookFolder(const QString& book) const {
    return QFileInfo(m_target.path()).absolutePath() + QLatin1Char('/') + book;
}

QString PictureCopy::stagingFolder(const QString& book) const {
    return bookFolder(book) + QStringLiteral(".part");
}

std::unique_ptr<PictureStore> PictureCopy::written(const QString& book) const {
    if (staged()) return PictureStore::open(m_target, stagingFolder(book));
    return PictureStore::ofBook(m_target, book);
}

void PictureCopy::checkTarget() {
    if (!staged()) return;
    for (const QString& book : PictureStore::books()) {
        auto target = PictureStore::ofBook(m_target, book);
        if (!target->keys().isEmpty())
            throw DbError(QStringLiteral("В папке \"%1\" уже есть изображения: для новой базы данных нужна "
                                         "пустая папка изображений.")
                              .arg(target->location()));
        if (!QDir(stagingFolder(book)).removeRecursively())
            throw DbError(QStringLiteral("Не удалось удалить папку \"%1\", оставшуюся от прерванного "
                                         "копирования.")
                              .arg(QDir::toNativeSeparators(stagingFolder(book))));
    }
}

QStringList PictureCopy::copy() {
    QStringList report;
    for (const QString& book : PictureStore::books()) {
        if (shared()) {
            report << QStringLiteral("Изображения %1: общая папка с источником").arg(book);
            continue;
        }
        auto from = PictureStore::ofBook(m_source, book);
        auto to = written(book);
        int count = 0;
        for (qint64 key : from->keys()) {
            const std::optional<QByteArray> jpeg = from->read(key);
            if (!jpeg) continue; // gone meanwhile
            to->write(key, *jpeg);
            if (!staged()) m_written[book].push_back(key);
            ++count;
        }
        report << QStringLiteral("Изображения %1: %2").arg(book).arg(count);
    }
    return report;
}

void PictureCopy::verify() {
    if (shared()) return;
    for (const QString& book : PictureStore::books()) {
        auto from = PictureStore::ofBook(m_source, book);
        auto to = written(book);
        if (from->keys() != to->keys() || picturesChecksum(*from) != picturesChecksum(*to))
            throw DbError(
                QStringLiteral("Копия не совпадает с источником: изображения %1 другие.").arg(book));
    }
}

void PictureCopy::finish() {
    if (!staged()) return;
    for (const QString& book : PictureStore::books())
        moveIntoPlace(book);
}

void PictureCopy::moveIntoPlace(const QString& book) {
    const QString staging = stagingFolder(book);
    const QString folder = bookFolder(book);
    if (!QFileInfo(staging).isDir()) return; // the book has no pictures
    // A book folder that is missing or empty is replaced by the staging folder in one step.
    QDir dir(folder);
    const bool existed = dir.exists();
    if (existed && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        dir.rmdir(folder);
    if (!dir.exists() && QDir().rename(staging, folder)) {
        m_placedFolders[folder] = existed;
        return;
    }
    // The folder holds other files: the pictures go one by one.
    if (!QDir().mkpath(folder))
        throw DbError(
            QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(folder)));
    for (const QString& name : QDir(staging).entryList(QDir::Files | QDir::Hidden)) {
        const QString to = folder + QLatin1Char('/') + name;
        if (!QFile::rename(staging + QLatin1Char('/') + name, to))
            throw DbError(QStringLiteral("Не удалось перенести изображение в \"%1\".")
                              .arg(QDir::toNativeSeparators(to)));
        m_placedFiles << to;
    }
    QDir(staging).removeRecursively();
}

void PictureCopy::undo() {
    for (const auto& [book, keys] : m_written) {
        try {
            auto to = PictureStore::ofBook(m_target, book);
            for (qint64 key : keys)
                to->remove(key);
        } catch (const DbError&) {
        }
    }
    m_written.clear();
    for (const QString& path : m_placedFiles)
        QFile::remove(path);
    m_placedFiles.clear();
    for (const auto& [folder, existed] : m_placedFolders) {
        QDir(folder).removeRecursively();
        if (existed) QDir().mkpath(folder);
    }
    m_placedFolders.clear();
    if (staged())
        for (const QString& book : PictureStore::books())
            QDir(stagingFolder(book)).removeRecursively();
}
