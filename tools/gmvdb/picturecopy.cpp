#include "picturecopy.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/picturestore.h"

#include <QCryptographicHash>
#include <QDir>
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

std::unique_ptr<PictureStore> PictureCopy::store(data::Connection& db, const QString& book) const {
    return PictureStore::ofBook(db, book);
}

bool PictureCopy::shared() const {
    if (m_source.isServer() || m_target.isServer()) return false;
    return QFileInfo(m_source.path()).canonicalPath() == QFileInfo(m_target.path()).canonicalPath();
}

void PictureCopy::checkTarget() {
    if (m_target.isServer() || shared()) return;
    for (const QString& book : PictureStore::books()) {
        auto target = store(m_target, book);
        if (!target->keys().isEmpty())
            throw DbError(QStringLiteral("В папке \"%1\" уже есть изображения: для новой базы данных нужна "
                                         "пустая папка изображений.")
                              .arg(target->location()));
    }
}

QStringList PictureCopy::copy() {
    QStringList report;
    for (const QString& book : PictureStore::books()) {
        if (shared()) {
            report << QStringLiteral("Изображения %1: общая папка с источником").arg(book);
            continue;
        }
        auto from = store(m_source, book);
        auto to = store(m_target, book);
        const QList<qint64> keys = from->keys();
        for (qint64 key : keys) {
            const std::optional<QByteArray> jpeg = from->read(key);
            if (!jpeg) continue; // gone meanwhile
            to->write(key, *jpeg);
            m_written[book].push_back(key);
        }
        report << QStringLiteral("Изображения %1: %2").arg(book).arg(m_written[book].size());
    }
    return report;
}

void PictureCopy::verify() {
    if (shared()) return;
    for (const QString& book : PictureStore::books()) {
        auto from = store(m_source, book);
        auto to = store(m_target, book);
        if (from->keys() != to->keys() || picturesChecksum(*from) != picturesChecksum(*to))
            throw DbError(
                QStringLiteral("Копия не совпадает с источником: изображения %1 другие.").arg(book));
    }
}

void PictureCopy::undo() {
    for (const auto& [book, keys] : m_written) {
        try {
            auto to = store(m_target, book);
            for (qint64 key : keys)
                to->remove(key);
        } catch (const DbError&) {
        }
    }
    m_written.clear();
}
