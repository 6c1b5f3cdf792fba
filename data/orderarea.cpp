/*
 * Keeps the current order's detail queries (the TMCDoc rows, the TMCMv rows reached through
 * TMCDoc, the DvcWrk rows and the Csh entries reached by any of three links), each tied to the
 * order list's qrLst as master, and carries out the order's open, close, save and cancel intents.
 * The constructor builds the queries and their data sources. defineFields then declares each
 * query's columns, and wireHandlers subscribes the reactions defined in the other OrderArea files.
 * Intents that save do so in a fixed order: the order first, then its lines, then money entries
 * that may point at those lines.
 */
#include "data/orderarea.h"

#include "data/columns.h"
#include "data/moneyentry.h"

namespace data {

// The data sources take the queries' addresses, so the queries must stay declared before them in
// the class, as they are now.
OrderArea::OrderArea(db::Connection& db, OrderListArea& orderList, MaterialsArea& materials,
                     db::THZTable& tbWrk)
    : qrDvc_TMCDoc(&db, QStringLiteral("qrDvc_TMCDoc"),
                   QStringLiteral("SELECT * FROM TMCDoc WHERE (Dvc = :DvcID)")),
      qrDvc_TMCMv(
          &db, QStringLiteral("qrDvc_TMCMv"),
          QStringLiteral("SELECT TMCMv.* FROM TMCDoc INNER JOIN TMCMv ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                         "WHERE TMCDoc.Dvc = :DvcID")),
      qrDvc_Wrk(&db, QStringLiteral("qrDvc_Wrk"),
                QStringLiteral("SELECT * FROM DvcWrk WHERE (Dvc = :DvcID)")),
      // Entries of the order itself, of its work lines and of its material lines.
      qrDvc_Csh(
          &db, QStringLiteral("qrDvc_Csh"),
          // One branch a link kind, each found through its own index on either engine; UNION drops
          // an entry that carries two links of the order from being listed twice.
          QStringLiteral("SELECT Csh.* FROM Csh WHERE Csh.Dvc = :DvcID "
                         "UNION SELECT Csh.* FROM Csh INNER JOIN DvcWrk ON DvcWrk.DvcWrkID = Csh.DvcWrk "
                         "WHERE DvcWrk.Dvc = :DvcID "
                         "UNION SELECT Csh.* FROM Csh INNER JOIN TMCMv ON TMCMv.TMCMvID = Csh.TMCMv "
                         "INNER JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc WHERE TMCDoc.Dvc = :DvcID "
                         "ORDER BY Dt DESC")),
      dsDvc_TMCDoc(&qrDvc_TMCDoc), dsDvc_TMCMv(&qrDvc_TMCMv), dsDvc_Wrk(&qrDvc_Wrk), dsDvc_Csh(&qrDvc_Csh),
      m_orderList(orderList), m_materials(materials), m_works(tbWrk) {
    // defineFields runs before wireHandlers because the subscriptions look up, by name, fields
    // that defineFields adds.
    defineFields();
    wireHandlers();
}

void OrderArea::defineFields() {
    db::Query& qrLst = m_orderList.qrLst;
    qrDvc_TMCDoc.setUpdateTable("TMCDoc", "TMCDocID");
    addColumns(qrDvc_TMCDoc, "TMCDoc", allColumns("TMCDoc"));
    // Ties the document rows to qrLst's current order by matching its DvcID with their Dvc.
    qrDvc_TMCDoc.setMaster(&qrLst, "DvcID", "Dvc");

    qrDvc_TMCMv.setUpdateTable("TMCMv", "TMCMvID");
    // Stored and calculated fields are added interleaved, in the order the dataset gets them.
    addColumns(qrDvc_TMCMv, "TMCMv", {"TMCMvID", "TMC", "PrcIn", "PrcOut", "TMCDoc", "_Dt", "_Usr"});
    qrDvc_TMCMv.addField("clcAmnt", db::FieldType::Currency, db::FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcLog", db::FieldType::Text, db::FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Dsc"});
    qrDvc_TMCMv.addField("clcTMCDoc", db::FieldType::Text, db::FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcFullTMCNm", db::FieldType::Text, db::FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcBUntNm", db::FieldType::Text, db::FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"BQnt", "CurPrcIn"});
    qrDvc_TMCMv.addField("clcUntNm", db::FieldType::Text, db::FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Qnt", "Nts", "InArt"});
    qrDvc_TMCMv.addField("clcLoss", db::FieldType::Float, db::FieldKind::Calculated);
    qrDvc_TMCMv.addField("clcRmd", db::FieldType::Float, db::FieldKind::Calculated);
    addColumns(qrDvc_TMCMv, "TMCMv", {"Loss", "IQnt", "IBQnt"});
    // Both gram columns carry three decimals.
    for (const char* grams : {"BQnt", "IBQnt"})
        qrDvc_TMCMv.field(grams).decimals = 3;
    // Quantities and grams are never below 0; the labels name the grid's columns in the message.
    const std::pair<const char*, const char*> amounts[] = {{"IQnt", "Оприходовано, кол-во"},
                                                           {"IBQnt", "Оприходовано, в граммах"},
                                                           {"Qnt", "Списано, кол-во"},
                                                           {"BQnt", "Списано, в граммах"},
                                                           {"InArt", "Списано, в изделии (г)"}};
    // Each listed amount rejects values below zero and is named by its label when a value is
    // refused.
    for (const auto& [name, label] : amounts) {
        db::Field& f = qrDvc_TMCMv.field(QString::fromLatin1(name));
        f.nonNegative = true;
        f.displayLabel = QString::fromUtf8(label);
    }
    // Tied to qrLst without a field pair: the columns of TMCMv include no Dvc, and its statement
    // reaches the order only through TMCDoc.Dvc = :DvcID.
    qrDvc_TMCMv.setMaster(&qrLst);

    qrDvc_Wrk.setUpdateTable("DvcWrk", "DvcWrkID");
    addColumns(qrDvc_Wrk, "DvcWrk", {"DvcWrkID", "Dvc", "Wrk", "Prc", "Qnt", "Dsc", "_Usr", "_Dt"});
    // luWrk shows the WrkNm of the m_works row whose WrkID equals the line's Wrk.
    qrDvc_Wrk.addLookupField("luWrk", db::FieldType::Text, "Wrk", &m_works, "WrkID", "WrkNm");
    qrDvc_Wrk.addField("clcAmnt", db::FieldType::Currency, db::FieldKind::Calculated);
    addColumns(qrDvc_Wrk, "DvcWrk", {"Foto", "Nts", "Cntnt"});
    qrDvc_Wrk.setMaster(&qrLst, "DvcID", "Dvc");

    // The UNION statement names no single table to write back to, so only the key CshID is given
    // here, and the writes go through explicit insert, modify and delete statements.
    qrDvc_Csh.setUpdateTable(QString(), "CshID");
    qrDvc_Csh.setUpdateStatements(CshInsert, CshModify, CshDelete);
    addColumns(qrDvc_Csh, "Csh", {"CshID", "Dvc", "Dt", "Amt", "Nts", "_Dt", "_Usr", "TMCMv", "DvcWrk"});
    qrDvc_Csh.addField("clcLnk", db::FieldType::Text, db::FieldKind::Calculated);
    // Sorted by Dt descending, as the statement's ORDER BY also orders it.
    qrDvc_Csh.setSortFields({{QStringLiteral("Dt"), true}});
    qrDvc_Csh.setMaster(&qrLst);
}

void OrderArea::wireHandlers() {
    // Every subscription is kept in m_subscriptions for as long as the area lives.
    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    // The four quantity reactions derive grams or counts from one another while a line is edited.
    keep(qrDvc_TMCMv.field("IQnt").OnChange.subscribe([this](db::Field& f) { qrDvc_TMCMvIQntChange(f); }));
    keep(qrDvc_TMCMv.field("Qnt").OnChange.subscribe([this](db::Field& f) { qrDvc_TMCMvQntChange(f); }));
    keep(qrDvc_TMCMv.field("BQnt").OnChange.subscribe([this](db::Field& f) { qrDvc_TMCMvBQntChange(f); }));
    keep(qrDvc_TMCMv.field("IBQnt").OnChange.subscribe([this](db::Field& f) { qrDvc_TMCMvIBQntChange(f); }));
    keep(qrDvc_TMCMv.OnCalcFields.subscribe([this](db::Dataset& d) { qrDvc_TMCMvCalcFields(d); }));

    keep(qrDvc_Wrk.OnCalcFields.subscribe([this](db::Dataset& d) { qrDvc_WrkCalcFields(d); }));
    keep(qrDvc_Wrk.field("Foto").OnChange.subscribe([this](db::Field& f) { qrDvc_WrkFotoChange(f); }));
    keep(qrDvc_Wrk.field("Wrk").OnChange.subscribe([this](db::Field& f) { qrDvc_WrkWrkChange(f); }));
    keep(qrDvc_Wrk.AfterDelete.subscribe([this](db::Dataset& d) { qrDvc_WrkAfterDelete(d); }));

    keep(qrDvc_Csh.AfterInsert.subscribe([this](db::Dataset& d) { qrDvc_CshAfterInsert(d); }));
    keep(qrDvc_Csh.OnCalcFields.subscribe([this](db::Dataset& d) { qrDvc_CshCalcFields(d); }));
}

// Csh stays closed here; openMoneyEntries opens it after saving the order and its lines.
void OrderArea::openOrder() {
    // The lines follow the current order through their master links.
    qrDvc_TMCDoc.open();
    qrDvc_TMCMv.open();
    qrDvc_Wrk.open();
}

void OrderArea::closeOrder() {
    // Csh goes first because its link texts look up rows of qrDvc_TMCMv and qrDvc_Wrk. The
    // document goes last.
    for (db::Dataset* ds :
         std::initializer_list<db::Dataset*>{&qrDvc_Csh, &qrDvc_TMCMv, &qrDvc_Wrk, &qrDvc_TMCDoc})
        ds->close();
}

// The order is posted before its lines, and the money entries last, since an entry may be tied to
// a line saved just before it.
void OrderArea::acceptOrder() {
    // A new order gets its receipt number when it is first saved.
    db::PostIfEditing(m_orderList.qrLst);
    db::PostIfEditing(qrDvc_TMCMv);
    db::PostIfEditing(qrDvc_Wrk);
    db::PostIfEditing(qrDvc_Csh);
}

// The lines are cancelled before the order, so no pending line is left behind when a new,
// never-saved order leaves the list.
void OrderArea::cancelEdits() {
    // A pending money edit goes when the entries are closed.
    db::CancelIfEditing(qrDvc_TMCMv);
    db::CancelIfEditing(qrDvc_Wrk);
    db::CancelIfEditing(m_orderList.qrLst);
}

void OrderArea::openMoneyEntries() {
    // A new order is saved (and numbered) first, and so are the lines its entries may be tied to.
    db::PostIfEditing(m_orderList.qrLst);
    db::PostIfEditing(qrDvc_TMCMv);
    db::PostIfEditing(qrDvc_Wrk);
    qrDvc_Csh.open();
}

void OrderArea::closeMoneyEntries() {
    // Closing also drops a money entry still being typed.
    qrDvc_Csh.close();
}

void OrderArea::saveMoneyEntry() {
    // Posts the entry only when it is in insert or edit state.
    db::PostIfEditing(qrDvc_Csh);
}

void OrderArea::addMoneyEntry(const MoneyLink& link) {
    // The new entry is dated now and tied to nothing (the dataset's own defaults); then to the link.
    qrDvc_Csh.insert();
    // Exactly one link field gets the id, and the other two are set to null. For example, {Kind =
    // MaterialLine, Id = 42} gives Dvc null, TMCMv 42 and DvcWrk null. A Kind outside the three
    // values leaves all three fields null.
    const QVariant id = QVariant::fromValue(link.Id);
    qrDvc_Csh.field(QStringLiteral("Dvc")).setValue(link.Kind == MoneyLink::Order ? id : QVariant());
    qrDvc_Csh.field(QStringLiteral("TMCMv")).setValue(link.Kind == MoneyLink::MaterialLine ? id : QVariant());
    qrDvc_Csh.field(QStringLiteral("DvcWrk")).setValue(link.Kind == MoneyLink::WorkLine ? id : QVariant());
}

} // namespace data
