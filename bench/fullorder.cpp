/*
 * Turns one demo order into a full one. Its material and work lines are deleted, a materials
 * document is made when it has none, and exactly FullOrderMaterialLines and FullOrderWorkLines
 * lines are inserted, taking non-folder materials and works in key order. Then an 800 × 600 JPEG
 * in one flat colour is stored as the sketch of the work on the third work line.
 */
#include "fullorder.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/picturestore.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>

namespace {

QByteArray sketchJpeg() {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
}

QList<qint64> keys(db::Connection& db, const QString& sql) {
    QList<qint64> out;
    const std::unique_ptr<db::Cursor> rows = db.select(sql);
    while (rows->next())
        out << rows->toInt64(0);
    return out;
}

} // namespace

void makeFullOrder(db::Connection& db, qint64 order) {
    const db::Params key = {{QStringLiteral("o"), order}};
    db.exec(QStringLiteral("DELETE FROM TMCMv WHERE TMCDoc IN (SELECT TMCDocID FROM TMCDoc WHERE Dvc = :o)"),
            key);
    db.exec(QStringLiteral("DELETE FROM DvcWrk WHERE Dvc = :o"), key);
    // Material lines hang on a document of the order; when the order has several, the one with the
    // lowest key takes all the new lines.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM TMCDoc WHERE Dvc = :o"), key).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO TMCDoc (Dvc, N) VALUES (:o, 'S-bench')"), key);
    const QVariant doc = db.scalar(QStringLiteral("SELECT min(TMCDocID) FROM TMCDoc WHERE Dvc = :o"), key);
    const QList<qint64> materials =
        keys(db, QStringLiteral("SELECT TMCID FROM TMC WHERE IsFld = 0 ORDER BY TMCID"));
    for (int i = 0; i < FullOrderMaterialLines; ++i)
        db.exec(QStringLiteral("INSERT INTO TMCMv (TMCDoc, TMC, IQnt, IBQnt, Loss, Qnt, BQnt, InArt) "
                               "VALUES (:d, :t, 10.7, 10.7, 7, 10.7, 10.7, 10)"),
                {{QStringLiteral("d"), doc}, {QStringLiteral("t"), materials.at(i % materials.size())}});
    const QList<qint64> works =
        keys(db, QStringLiteral("SELECT WrkID FROM Wrk WHERE IsFld = 0 ORDER BY WrkID"));
    // Only the line with i == 2 is marked with Foto = 1, and the sketch is written under
    // works.at(2 % works.size()), the same work that line holds.
    for (int i = 0; i < FullOrderWorkLines; ++i)
        db.exec(
            QStringLiteral("INSERT INTO DvcWrk (Dvc, Wrk, Foto, Qnt, Prc) VALUES (:o, :w, :f, 1, 1500000)"),
            {{QStringLiteral("o"), order},
             {QStringLiteral("w"), works.at(i % works.size())},
             {QStringLiteral("f"), i == 2 ? 1 : 0}});
    // A file database keeps its sketches in a folder beside it, made here when the demo has none yet.
    if (!db.dialect().keepsPicturesInTable())
        QDir().mkpath(QFileInfo(db.path()).absolutePath() + QStringLiteral("/WrkImg"));
    db::PictureStore::ofBook(db, QStringLiteral("WrkImg"))->write(works.at(2 % works.size()), sketchJpeg());
}
