#include "data/dm.h"

#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "core/settingsstore.h"
#include "data/datasetcolumns.h"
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
bool hasAcceptedVersionMark(Connection& db) {
    try {
        return db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString() ==
               QLatin1String(schema::Version);
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

TDM::TDM(const QString& path, DatabaseKind databaseKind)
    : dbPath(path), kind(databaseKind), WrkImgDir(pictureFolder(path, databaseKind, "WrkImg")),
      MatImgDir(pictureFolder(path, databaseKind, "MatImg")),
      tbSelf(&DB, QStringLiteral("tbSelf"), QStringLiteral("Clnt")),
      tbClnt(&DB, QStringLiteral("tbClnt"), QStringLiteral("Clnt")),
      tbDvcTp(&DB, QStringLiteral("tbDvcTp"), QStringLiteral("DvcTp")),
      tbBrnd(&DB, QStringLiteral("tbBrnd"), QStringLiteral("Brnd")),
      tbUnt(&DB, QStringLiteral("tbUnt"), QStringLiteral("Unt")),
      tbTMC(&DB, QStringLiteral("tbTMC"), QStringLiteral("TMC")),
      tbWrk(&DB, QStringLiteral("tbWrk"), QStringLiteral("Wrk")),
      tbSts(&DB, QStringLiteral("tbSts"), QStringLiteral("Sts")),
      tbServTp(&DB, QStringLiteral("tbServTp"), QStringLiteral("ServTp")),
      tbCfg(&DB, QStringLiteral("tbCfg"), QStringLiteral("Cfg")), materials(tbTMC, tbUnt),
      orderList(DB, tbDvcTp, tbBrnd, tbSts, tbServTp, *this), order(DB, orderList, materials, tbWrk),
      qrCshAll(&DB, QStringLiteral("qrCshAll"), QStringLiteral("SELECT Csh.* FROM Csh ORDER BY Csh.Dt DESC")),
      qrCshAll_Dvc(&DB), qrDBInfo(&DB, QStringLiteral("qrDBInfo"), QStringLiteral("SELECT * FROM DBInfo")),
      dsClnt(&tbClnt), dsDvcTp(&tbDvcTp), dsBrnd(&tbBrnd), dsTMC(&tbTMC), dsSts(&tbSts), dsServTp(&tbServTp),
      dsCfg(&tbCfg), dsCshAll(&qrCshAll) {
    defineFields();
    wireHandlers();
}

TDM::~TDM() = default;

void TDM::defineFields() {
    const QStringList clnt = {"ClntID", "Nm", "INN", "OGRN", "Adr", "Tel", "Eml", "slf", "WWW"};
    addColumns(tbSelf, "Clnt", clnt);
    tbSelf.setFilterText(QStringLiteral("slf=1"));
    tbSelf.setFiltered(true);
    tbSelf.setSortFields({{QStringLiteral("Nm")}});

    addColumns(tbClnt, "Clnt", clnt + QStringList{"AddDate"});
    tbClnt.setFilterText(QStringLiteral("slf=0"));
    tbClnt.setFiltered(true);
    tbClnt.setSortFields({{QStringLiteral("Nm")}});

    addColumns(tbDvcTp, "DvcTp", {"DvcTpID", "DvcTpNm"});
    addColumns(tbBrnd, "Brnd", {"BrndID", "BrndNm"});
    addColumns(tbUnt, "Unt", {"UntID", "UntNm"});

    addColumns(tbTMC, "TMC", {"TMCID", "TMCArt", "TMCNm", "UpID", "IsFld", "Dsc", "Unt", "Ratio"});
    tbTMC.field("Ratio").decimals = 3;
    tbTMC.field("Ratio").groupThousands = true;
    tbTMC.addLookupField("luUnt", FieldType::Text, "Unt", &tbUnt, "UntID", "UntNm");
    addColumns(tbTMC, "TMC", {"ClsID"});

    addColumns(tbWrk, "Wrk", {"WrkID", "WrkNm", "WrkPrc", "UpID", "IsFld", "WrkArt"});
    addColumns(tbSts, "Sts", allColumns("Sts"));
    addColumns(tbServTp, "ServTp", {"ServTpID", "Nm", "Code", "Loss"});
    addColumns(tbCfg, "Cfg", {"Data", "DocCntr", "CfgID"});

    const QStringList csh = {"CshID", "Dvc", "Dt", "Amt", "Nts", "_Dt", "_Usr", "TMCMv", "DvcWrk"};
    qrCshAll.setUpdateTable(QString(), "CshID");
    qrCshAll.setUpdateStatements(CshInsert, CshModify, CshDelete);
    addColumns(qrCshAll, "Csh", csh);
    qrCshAll.addField("clcLnk", FieldType::Text, FieldKind::Calculated);
    qrCshAll.setSortFields({{QStringLiteral("Dt"), true}});

    qrDBInfo.setUpdateTable("DBInfo", QString());
    addColumns(qrDBInfo, "DBInfo", allColumns("DBInfo"));
}

void TDM::wireHandlers() {
    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    keep(tbSelf.BeforeInsert.subscribe([this](Dataset& d) { tbSelfBeforeDelete(d); }));
    keep(tbSelf.BeforeDelete.subscribe([this](Dataset& d) { tbSelfBeforeDelete(d); }));
    keep(tbClnt.AfterInsert.subscribe([this](Dataset& d) { tbClntAfterInsert(d); }));
    keep(qrCshAll.AfterInsert.subscribe([this](Dataset& d) { qrCshAllAfterInsert(d); }));
    keep(qrCshAll.OnCalcFields.subscribe([this](Dataset& d) { qrCshAllCalcFields(d); }));
    keep(qrCshAll.BeforeOpen.subscribe([this](Dataset& d) { qrCshAllBeforeOpen(d); }));
    keep(qrCshAll.AfterClose.subscribe([this](Dataset& d) { qrCshAllAfterClose(d); }));
}

// Every table is read and the version checked before anything else is written: a foreign database, or one
// of another version, is refused without being changed. An accepted database of an older revision of the
// schema is first brought up to date (on a file after a copy is taken), one of a newer revision refused.
bool TDM::ConnectDB() {
    bool versionOk = true;
    const bool ok = core::reportErrors([&] {
        if (DB.isOpen()) DisconnectDB();
        if (kind == DatabaseKind::Server)
            DB.openServer(dbPath);
        else
            DB.open(dbPath);
        DB.dialect().checkCaseFolding(DB);
        checkIsProgramDatabase();
        if (hasAcceptedVersionMark(DB)) schema::upgradeSchema(DB);
        // Every column the program reads or writes, checked before anything is read: a column missing
        // here would otherwise show up only as values silently lost on some later save.
        if (const QStringList missing = schema::missingColumns(DB); !missing.isEmpty())
            throw DbError(schema::missingColumnsMessage(missing));
        QSet<QString> read;
        for (Query* ds : std::initializer_list<Query*>{&tbSelf, &tbClnt, &tbDvcTp, &tbBrnd, &tbUnt, &tbTMC,
                                                       &tbWrk, &tbSts, &orderList.qrLst, &qrDBInfo}) {
            ds->open();
            read.insert(ds->updateTable());
        }
        // The tables no dataset has read yet must be there too: better refused now than halfway through.
        // (The pictures' table, where the database keeps one, is made below when missing.)
        for (const TableDef& t : schema::tables())
            if (!read.contains(t.name) && !t.pictures)
                DB.exec(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(t.name));
        versionOk = !qrDBInfo.isEmpty() &&
                    qrDBInfo.field("DBVer").value().toString() == QLatin1String(schema::Version);
        if (!versionOk) return;
        tbServTp.open();
        tbCfg.open();
        DB.useWriteAheadLog();
        materials.EnsureMaterialClasses();
        // A server database made before it kept pictures gets their table.
        schema::ensurePictureTable(DB);
    });
    if (ok && !versionOk)
        ui::Dialogs::show(ui::Dialogs::Kind::Warning, ui::Dialogs::applicationTitle(),
                          QStringLiteral("Неверная версия БД."), ui::Dialogs::Ok);
    if (ok && versionOk) return true;
    core::reportErrors([this] { DisconnectDB(); });
    return false;
}

// A database of another program is told as such, rather than by the first statement it refuses.
void TDM::checkIsProgramDatabase() {
    if (!DB.dialect().hasTable(DB, QStringLiteral("DBInfo")))
        throw DbError(QStringLiteral("\"%1\" не является базой данных программы: в ней нет таблицы DBInfo.")
                          .arg(dbPath));
}

void TDM::DisconnectDB() {
    for (Dataset* ds : std::initializer_list<Dataset*>{
             &order.qrDvc_TMCDoc, &order.qrDvc_TMCMv, &order.qrDvc_Wrk, &order.qrDvc_Csh, &qrCshAll,
             &orderList.qrLst, &qrDBInfo, &tbSelf, &tbClnt, &tbDvcTp, &tbBrnd, &tbUnt, &tbTMC, &tbWrk, &tbSts,
             &tbServTp, &tbCfg})
        if (ds->isActive()) {
            CancelIfEditing(*ds);
            ds->close();
        }
    DB.close();
}

void TDM::tbSelfBeforeDelete(Dataset&) {
    throw AbortError();
}

void TDM::tbClntAfterInsert(Dataset& ds) {
    ds.field("slf").setValue(0);
    ds.field("AddDate").setValue(todayDateTime());
}

void TDM::LoadSettings(bool reopen) {
    if (reopen) {
        tbCfg.close();
        tbCfg.open();
    }
    settingsStore.loadIniText(tbCfg.isActive() && !tbCfg.isEmpty() ? tbCfg.field("Data").asString()
                                                                   : QString());
}

void TDM::SaveSettings() {
    if (!DB.isOpen()) return;
    const QString text = settingsStore.toIniText();
    tbCfg.edit();
    tbCfg.field("Data").setValue(text);
    tbCfg.post();
}

} // namespace data
