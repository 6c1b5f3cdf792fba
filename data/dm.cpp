#include "data/dm.h"

#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "core/settingsstore.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "rules/datetimeformat.h"

#include <QFileInfo>
#include <QSet>

namespace data {

namespace {

// Stored fields of a dataset, named as the table's columns, with their types and required marks.
void addColumns(Dataset& ds, const QString& table, const QStringList& names) {
    const TableDef* def = schema::table(table);
    for (const QString& n : names) {
        const ColumnDef* col = def->column(n);
        Field& f = ds.addField(n, col->type);
        f.required = col->required;
        if (n == def->key) f.readOnly = true;
    }
}

QStringList allColumns(const QString& table) {
    QStringList names;
    for (const ColumnDef& c : schema::table(table)->columns)
        names << c.name;
    return names;
}

const char* const CshInsert = "INSERT INTO Csh (Dvc, Dt, Amt, Nts, _Dt, _Usr, TMCMv, DvcWrk) "
                              "VALUES (:Dvc, :Dt, :Amt, :Nts, :_Dt, :_Usr, :TMCMv, :DvcWrk)";
const char* const CshModify = "UPDATE Csh SET Dvc = :Dvc, Dt = :Dt, Amt = :Amt, Nts = :Nts, _Dt = :_Dt, "
                              "_Usr = :_Usr, TMCMv = :TMCMv, DvcWrk = :DvcWrk WHERE Csh.CshID = :OLD_CshID";
const char* const CshDelete = "DELETE FROM Csh WHERE Csh.CshID = :OLD_CshID";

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
      tbCfg(&DB, QStringLiteral("tbCfg"), QStringLiteral("Cfg")),
      qrLst(&DB, QStringLiteral("qrLst"),
            QStringLiteral("SELECT Dvc.* FROM Dvc "
                           "WHERE (:pClntNm = '%' OR COALESCE(ClntNm,'') LIKE :pClntNm) "
                           "AND (:pClntTel = '%' OR COALESCE(ClntTel,'') LIKE :pClntTel) "
                           "AND (:pN = '%' OR COALESCE(N,'') LIKE :pN) "
                           "AND (:pServTp = '%' OR CAST(COALESCE(ServTp,0) AS TEXT) LIKE :pServTp) "
                           "AND (Dvc.Dt >= :pFDt OR :pFDt IS NULL) AND (Dvc.Dt <= :pLDt OR :pLDt IS NULL) "
                           "ORDER BY Dvc.Dt DESC, Dvc.N DESC")),
      qrDvc_TMCDoc(&DB, QStringLiteral("qrDvc_TMCDoc"),
                   QStringLiteral("SELECT * FROM TMCDoc WHERE (Dvc = :DvcID)")),
      qrDvc_TMCMv(
          &DB, QStringLiteral("qrDvc_TMCMv"),
          QStringLiteral("SELECT TMCMv.* FROM TMCDoc INNER JOIN TMCMv ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                         "WHERE TMCDoc.Dvc = :DvcID")),
      qrDvc_Wrk(&DB, QStringLiteral("qrDvc_Wrk"),
                QStringLiteral("SELECT * FROM DvcWrk WHERE (Dvc = :DvcID)")),
      // Entries of the order itself, of its work lines and of its material lines.
      qrDvc_Csh(
          &DB, QStringLiteral("qrDvc_Csh"),
          // One branch a link kind, each found through its own index on either engine; UNION drops
          // an entry that carries two links of the order from being listed twice.
          QStringLiteral("SELECT Csh.* FROM Csh WHERE Csh.Dvc = :DvcID "
                         "UNION SELECT Csh.* FROM Csh INNER JOIN DvcWrk ON DvcWrk.DvcWrkID = Csh.DvcWrk "
                         "WHERE DvcWrk.Dvc = :DvcID "
                         "UNION SELECT Csh.* FROM Csh INNER JOIN TMCMv ON TMCMv.TMCMvID = Csh.TMCMv "
                         "INNER JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc WHERE TMCDoc.Dvc = :DvcID "
                         "ORDER BY Dt DESC")),
      qrCshAll(&DB, QStringLiteral("qrCshAll"), QStringLiteral("SELECT Csh.* FROM Csh ORDER BY Csh.Dt DESC")),
      qrCshAll_Dvc(&DB), qrDBInfo(&DB, QStringLiteral("qrDBInfo"), QStringLiteral("SELECT * FROM DBInfo")),
      dsClnt(&tbClnt), dsDvcTp(&tbDvcTp), dsBrnd(&tbBrnd), dsTMC(&tbTMC), dsSts(&tbSts), dsServTp(&tbServTp),
      dsCfg(&tbCfg), dsLst(&qrLst), dsDvc_TMCDoc(&qrDvc_TMCDoc), dsDvc_TMCMv(&qrDvc_TMCMv),
      dsDvc_Wrk(&qrDvc_Wrk), dsDvc_Csh(&qrDvc_Csh), dsCshAll(&qrCshAll), m_materials(tbTMC, tbUnt) {
    defineFields();
    wireHandlers();
    DataModuleCreate();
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

    qrLst.setUpdateTable("Dvc", "DvcID");
    addColumns(qrLst, "Dvc",
               {"DvcID", "Dt", "N", "ClntNm", "ClntTel", "ClntAdr", "ClntEml", "DvcNm", "DmgNm", "Nts",
                "LSts", "Wrnt", "DvcTp", "Brnd", "PNts", "WrntBgn", "WrntEnd"});
    qrLst.addLookupField("luDvcTp", FieldType::Text, "DvcTp", &tbDvcTp, "DvcTpID", "DvcTpNm");
    qrLst.addLookupField("luBrnd", FieldType::Text, "Brnd", &tbBrnd, "BrndID", "BrndNm");
    addColumns(qrLst, "Dvc", {"ODt"});
    qrLst.addLookupField("luSts", FieldType::Text, "LSts", &tbSts, "StsID", "StsNm");
    addColumns(qrLst, "Dvc", {"ServTp"});
    qrLst.addLookupField("luServTp", FieldType::Text, "ServTp", &tbServTp, "ServTpID", "Nm");
    qrLst.addLookupField("luServLoss", FieldType::Float, "ServTp", &tbServTp, "ServTpID", "Loss");
    qrLst.setSortFields({{QStringLiteral("Dt"), true}, {QStringLiteral("N"), true}});

    qrDvc_TMCDoc.setUpdateTable("TMCDoc", "TMCDocID");
    addColumns(qrDvc_TMCDoc, "TMCDoc", allColumns("TMCDoc"));
    qrDvc_TMCDoc.setMaster(&qrLst, "DvcID", "Dvc");

    qrDvc_TMCMv.setUpdateTable("TMCMv", "TMCMvID");
    addColumns(qrDvc_TMCMv, "TMCMv", {"TMCMvID", "TMC", "PrcIn", "PrcOut", "TMCDoc", "_Dt", "_Usr"});
    qrDvc_TMCMv.addField("clcAmnt", FieldType::Currency, FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcLog", FieldType::Text, FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Dsc"});
    qrDvc_TMCMv.addField("clcTMCDoc", FieldType::Text, FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcFullTMCNm", FieldType::Text, FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcBUntNm", FieldType::Text, FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"BQnt", "CurPrcIn"});
    qrDvc_TMCMv.addField("clcUntNm", FieldType::Text, FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Qnt", "Nts", "InArt"});
    qrDvc_TMCMv.addField("clcLoss", FieldType::Float, FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcRmd", FieldType::Float, FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Loss", "IQnt", "IBQnt"});
    for (const char* grams : {"BQnt", "IBQnt"})
        qrDvc_TMCMv.field(grams).decimals = 3;
    // Quantities and grams are never below 0; the labels name the grid's columns in the message.
    const std::pair<const char*, const char*> amounts[] = {{"IQnt", "Оприходовано, кол-во"},
                                                           {"IBQnt", "Оприходовано, в граммах"},
                                                           {"Qnt", "Списано, кол-во"},
                                                           {"BQnt", "Списано, в граммах"},
                                                           {"InArt", "Списано, в изделии (г)"}};
    for (const auto& [name, label] : amounts) {
        Field& f = qrDvc_TMCMv.field(QString::fromLatin1(name));
        f.nonNegative = true;
        f.displayLabel = QString::fromUtf8(label);
    }
    qrDvc_TMCMv.setMaster(&qrLst);

    qrDvc_Wrk.setUpdateTable("DvcWrk", "DvcWrkID");
    addColumns(qrDvc_Wrk, "DvcWrk", {"DvcWrkID", "Dvc", "Wrk", "Prc", "Qnt", "Dsc", "_Usr", "_Dt"});
    qrDvc_Wrk.addLookupField("luWrk", FieldType::Text, "Wrk", &tbWrk, "WrkID", "WrkNm");
    qrDvc_Wrk.addField("clcAmnt", FieldType::Currency, FieldKind::Calculated);
    addColumns(qrDvc_Wrk, "DvcWrk", {"Foto", "Nts", "Cntnt"});
    qrDvc_Wrk.setMaster(&qrLst, "DvcID", "Dvc");

    const QStringList csh = {"CshID", "Dvc", "Dt", "Amt", "Nts", "_Dt", "_Usr", "TMCMv", "DvcWrk"};
    qrDvc_Csh.setUpdateTable(QString(), "CshID");
    qrDvc_Csh.setUpdateStatements(CshInsert, CshModify, CshDelete);
    addColumns(qrDvc_Csh, "Csh", csh);
    qrDvc_Csh.addField("clcLnk", FieldType::Text, FieldKind::Calculated);
    qrDvc_Csh.setSortFields({{QStringLiteral("Dt"), true}});
    qrDvc_Csh.setMaster(&qrLst);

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
    keep(qrLst.InsertStep.subscribe([this](Dataset& d) { qrLstInsertStep(d); }));
    keep(qrLst.AfterPost.subscribe([this](Dataset& d) { qrLstAfterPost(d); }));

    keep(qrDvc_TMCMv.field("IQnt").OnChange.subscribe([this](Field& f) { qrDvc_TMCMvIQntChange(f); }));
    keep(qrDvc_TMCMv.field("Qnt").OnChange.subscribe([this](Field& f) { qrDvc_TMCMvQntChange(f); }));
    keep(qrDvc_TMCMv.field("BQnt").OnChange.subscribe([this](Field& f) { qrDvc_TMCMvBQntChange(f); }));
    keep(qrDvc_TMCMv.field("IBQnt").OnChange.subscribe([this](Field& f) { qrDvc_TMCMvIBQntChange(f); }));
    keep(qrDvc_TMCMv.OnCalcFields.subscribe([this](Dataset& d) { qrDvc_TMCMvCalcFields(d); }));

    keep(qrDvc_Wrk.OnCalcFields.subscribe([this](Dataset& d) { qrDvc_WrkCalcFields(d); }));
    keep(qrDvc_Wrk.field("Foto").OnChange.subscribe([this](Field& f) { qrDvc_WrkFotoChange(f); }));
    keep(qrDvc_Wrk.field("Wrk").OnChange.subscribe([this](Field& f) { qrDvc_WrkWrkChange(f); }));
    keep(qrDvc_Wrk.AfterDelete.subscribe([this](Dataset& d) { qrDvc_WrkAfterDelete(d); }));

    keep(qrDvc_Csh.AfterInsert.subscribe([this](Dataset& d) { qrDvc_CshAfterInsert(d); }));
    keep(qrDvc_Csh.OnCalcFields.subscribe([this](Dataset& d) { qrDvc_CshCalcFields(d); }));
    keep(qrCshAll.AfterInsert.subscribe([this](Dataset& d) { qrCshAllAfterInsert(d); }));
    keep(qrCshAll.OnCalcFields.subscribe([this](Dataset& d) { qrCshAllCalcFields(d); }));
    keep(qrCshAll.BeforeOpen.subscribe([this](Dataset& d) { qrCshAllBeforeOpen(d); }));
    keep(qrCshAll.AfterClose.subscribe([this](Dataset& d) { qrCshAllAfterClose(d); }));
}

void TDM::DataModuleCreate() {
    // These values switch every filter of the order list off.
    for (const char* p : {"pClntNm", "pServTp", "pClntTel", "pN"})
        qrLst.setParam(QString::fromLatin1(p), QStringLiteral("%"));
    qrLst.setParam(QStringLiteral("pFDt"), QVariant());
    qrLst.setParam(QStringLiteral("pLDt"), QVariant());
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
                                                       &tbWrk, &tbSts, &qrLst, &qrDBInfo}) {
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
        EnsureMaterialClasses();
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
             &qrDvc_TMCDoc, &qrDvc_TMCMv, &qrDvc_Wrk, &qrDvc_Csh, &qrCshAll, &qrLst, &qrDBInfo, &tbSelf,
             &tbClnt, &tbDvcTp, &tbBrnd, &tbUnt, &tbTMC, &tbWrk, &tbSts, &tbServTp, &tbCfg})
        if (ds->isActive()) {
            CancelIfEditing(*ds);
            ds->close();
        }
    DB.close();
}

void TDM::EnsureMaterialClasses() {
    const Field& isFld = tbTMC.field("IsFld");
    const Field& clsId = tbTMC.field("ClsID");
    for (int n = -3; n <= -1; ++n) {
        bool found = false;
        for (int i = 0; i < tbTMC.recordCount() && !found; ++i)
            found = tbTMC.valueAt(i, isFld).toInt() == 1 && !tbTMC.valueAt(i, clsId).isNull() &&
                    tbTMC.valueAt(i, clsId).toInt() == n;
        if (found) continue;
        tbTMC.append();
        tbTMC.field("ClsID").setValue(n);
        tbTMC.field("IsFld").setValue(1);
        tbTMC.field("TMCNm").setValue(schema::rootMaterialFolderName(n));
        tbTMC.field("UpID").setValue(0);
        tbTMC.post();
    }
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
