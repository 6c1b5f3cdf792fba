#include "data/dm.h"

#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "core/settingsstore.h"
#include "data/columns.h"
#include "data/moneyentry.h"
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
      MatImgDir(pictureFolder(path, databaseKind, "MatImg")), config(DB), books(DB), cashBook(DB),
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
      dsLst(&qrLst), dsDvc_TMCDoc(&qrDvc_TMCDoc), dsDvc_TMCMv(&qrDvc_TMCMv), dsDvc_Wrk(&qrDvc_Wrk),
      dsDvc_Csh(&qrDvc_Csh), m_materials(books.tbTMC, books.tbUnt) {
    defineFields();
    wireHandlers();
    DataModuleCreate();
}

TDM::~TDM() = default;

void TDM::defineFields() {
    qrLst.setUpdateTable("Dvc", "DvcID");
    addColumns(qrLst, "Dvc",
               {"DvcID", "Dt", "N", "ClntNm", "ClntTel", "ClntAdr", "ClntEml", "DvcNm", "DmgNm", "Nts",
                "LSts", "Wrnt", "DvcTp", "Brnd", "PNts", "WrntBgn", "WrntEnd"});
    qrLst.addLookupField("luDvcTp", FieldType::Text, "DvcTp", &books.tbDvcTp, "DvcTpID", "DvcTpNm");
    qrLst.addLookupField("luBrnd", FieldType::Text, "Brnd", &books.tbBrnd, "BrndID", "BrndNm");
    addColumns(qrLst, "Dvc", {"ODt"});
    qrLst.addLookupField("luSts", FieldType::Text, "LSts", &books.tbSts, "StsID", "StsNm");
    addColumns(qrLst, "Dvc", {"ServTp"});
    qrLst.addLookupField("luServTp", FieldType::Text, "ServTp", &books.tbServTp, "ServTpID", "Nm");
    qrLst.addLookupField("luServLoss", FieldType::Float, "ServTp", &books.tbServTp, "ServTpID", "Loss");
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
    qrDvc_Wrk.addLookupField("luWrk", FieldType::Text, "Wrk", &books.tbWrk, "WrkID", "WrkNm");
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
}

void TDM::wireHandlers() {
    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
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
        for (Query* ds : std::initializer_list<Query*>{
                 &books.tbSelf, &books.tbClnt, &books.tbDvcTp, &books.tbBrnd, &books.tbUnt, &books.tbTMC,
                 &books.tbWrk, &books.tbSts, &qrLst, &config.qrDBInfo}) {
            ds->open();
            read.insert(ds->updateTable());
        }
        // The tables no dataset has read yet must be there too: better refused now than halfway through.
        // (The pictures' table, where the database keeps one, is made below when missing.)
        for (const TableDef& t : schema::tables())
            if (!read.contains(t.name) && !t.pictures)
                DB.exec(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(t.name));
        versionOk = !config.qrDBInfo.isEmpty() &&
                    config.qrDBInfo.field("DBVer").value().toString() == QLatin1String(schema::Version);
        if (!versionOk) return;
        books.tbServTp.open();
        config.tbCfg.open();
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
             &qrDvc_TMCDoc, &qrDvc_TMCMv, &qrDvc_Wrk, &qrDvc_Csh, &cashBook.qrCshAll, &qrLst,
             &config.qrDBInfo, &books.tbSelf, &books.tbClnt, &books.tbDvcTp, &books.tbBrnd, &books.tbUnt,
             &books.tbTMC, &books.tbWrk, &books.tbSts, &books.tbServTp, &config.tbCfg})
        if (ds->isActive()) {
            CancelIfEditing(*ds);
            ds->close();
        }
    DB.close();
}

void TDM::EnsureMaterialClasses() {
    const Field& isFld = books.tbTMC.field("IsFld");
    const Field& clsId = books.tbTMC.field("ClsID");
    for (int n = -3; n <= -1; ++n) {
        bool found = false;
        for (int i = 0; i < books.tbTMC.recordCount() && !found; ++i)
            found = books.tbTMC.valueAt(i, isFld).toInt() == 1 && !books.tbTMC.valueAt(i, clsId).isNull() &&
                    books.tbTMC.valueAt(i, clsId).toInt() == n;
        if (found) continue;
        books.tbTMC.append();
        books.tbTMC.field("ClsID").setValue(n);
        books.tbTMC.field("IsFld").setValue(1);
        books.tbTMC.field("TMCNm").setValue(schema::rootMaterialFolderName(n));
        books.tbTMC.field("UpID").setValue(0);
        books.tbTMC.post();
    }
}

} // namespace data
