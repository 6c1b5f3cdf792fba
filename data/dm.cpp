#include "data/dm.h"

#include "core/settingsstore.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "rules/datetimeformat.h"

#include <QFileInfo>
#include <QSet>

namespace data {

namespace {

QString pictureFolder(const QString& dbPath, DatabaseKind kind, const char* book) {
    const QString name = QString::fromLatin1(book);
    if (kind == DatabaseKind::Server) return name;
    return QFileInfo(dbPath).absolutePath() + QLatin1Char('/') + name;
}

// Whether the database carries the version mark this program accepts; a mark that cannot be read (no row,
// no such column) is no accepted one, and the checks that follow say what is wrong.
bool hasAcceptedVersionMark(db::Connection& db) {
    try {
        return db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString() ==
               QLatin1String(db::schema::Version);
    } catch (const core::DbError&) {
        return false;
    }
}

} // namespace

TDM::TDM(const QString& path, DatabaseKind databaseKind)
    : dbPath(path), kind(databaseKind), WrkImgDir(pictureFolder(path, databaseKind, "WrkImg")),
      MatImgDir(pictureFolder(path, databaseKind, "MatImg")), config(DB), books(DB),
      materials(books.tbTMC, books.tbUnt),
      orderList(DB, books.tbDvcTp, books.tbBrnd, books.tbSts, books.tbServTp, config),
      order(DB, orderList, materials, books.tbWrk), cashBook(DB) {}

TDM::~TDM() = default;

// Every table is read and the version checked before anything else is written: a foreign database, or one
// of another version, is refused without being changed. An accepted database of an older revision of the
// schema is first brought up to date (on a file after a copy is taken), one of a newer revision refused.
bool TDM::ConnectDB() {
    bool versionOk = true;
    const bool ok = tellFailure([&] {
        if (DB.isOpen()) DisconnectDB();
        if (kind == DatabaseKind::Server)
            DB.openServer(dbPath);
        else
            DB.open(dbPath);
        DB.dialect().checkCaseFolding(DB);
        checkIsProgramDatabase();
        if (hasAcceptedVersionMark(DB)) db::schema::upgradeSchema(DB);
        // Every column the program reads or writes, checked before anything is read: a column missing
        // here would otherwise show up only as values silently lost on some later save.
        if (const QStringList missing = db::schema::missingColumns(DB); !missing.isEmpty())
            throw core::DbError(db::schema::missingColumnsMessage(missing));
        QSet<QString> read;
        for (db::Query* ds : std::initializer_list<db::Query*>{
                 &books.tbSelf, &books.tbClnt, &books.tbDvcTp, &books.tbBrnd, &books.tbUnt, &books.tbTMC,
                 &books.tbWrk, &books.tbSts, &orderList.qrLst, &config.qrDBInfo}) {
            ds->open();
            read.insert(ds->updateTable());
        }
        // The tables no dataset has read yet must be there too: better refused now than halfway through.
        // (The pictures' table, where the database keeps one, is made below when missing.)
        for (const db::TableDef& t : db::schema::tables())
            if (!read.contains(t.name) && !t.pictures)
                DB.exec(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(t.name));
        versionOk = !config.qrDBInfo.isEmpty() &&
                    config.qrDBInfo.field("DBVer").value().toString() == QLatin1String(db::schema::Version);
        if (!versionOk) return;
        books.tbServTp.open();
        config.tbCfg.open();
        DB.useWriteAheadLog();
        materials.EnsureMaterialClasses();
        // A server database made before it kept pictures gets their table.
        db::schema::ensurePictureTable(DB);
    });
    if (ok && !versionOk) DB.notifier().warning(QStringLiteral("Неверная версия БД."));
    if (ok && versionOk) return true;
    tellFailure([this] { DisconnectDB(); });
    return false;
}

// A database of another program is told as such, rather than by the first statement it refuses.
void TDM::checkIsProgramDatabase() {
    if (!DB.dialect().hasTable(DB, QStringLiteral("DBInfo")))
        throw core::DbError(
            QStringLiteral("\"%1\" не является базой данных программы: в ней нет таблицы DBInfo.")
                .arg(dbPath));
}

bool TDM::tellFailure(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        DB.notifier().failure(e);
    } catch (...) {
        DB.notifier().error(QStringLiteral("Непредвиденная ошибка."));
    }
    return false;
}

void TDM::DisconnectDB() {
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
             &order.qrDvc_TMCDoc, &order.qrDvc_TMCMv, &order.qrDvc_Wrk, &order.qrDvc_Csh, &cashBook.qrCshAll,
             &orderList.qrLst, &config.qrDBInfo, &books.tbSelf, &books.tbClnt, &books.tbDvcTp, &books.tbBrnd,
             &books.tbUnt, &books.tbTMC, &books.tbWrk, &books.tbSts, &books.tbServTp, &config.tbCfg})
        if (ds->isActive()) {
            db::CancelIfEditing(*ds);
            ds->close();
        }
    DB.close();
}

} // namespace data
