/*
 * Gathers the data one order's receipt or work order prints. Five read-only queries keyed on
 * :pDvcID supply the workshop's details, the order, its material and work lines, and the money
 * booked on the order itself. Two in-memory row sets hold the rows the templates print. The
 * constructor types each query's fields from the schema, and each row set's fields from its row
 * struct's name list. materialLines and workLines copy an open line query into plain line structs;
 * fillRowSets then writes the ReceiptRows built from those lines into the row sets, and LoadSketch
 * reads a work's sketch picture on its own.
 */
#include "reports/receiptdata.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/picturestore.h"
#include "db/schema.h"

namespace reports {

using db::FieldType;

namespace {

// The order's material lines; a line without money booked on it gets an empty Mny. The sums of money (a
// count of ten-thousandths) are cast back to whole numbers, as a server sums big integers into decimals.
const char* const MaterialLinesSql =
    "SELECT TMCMv.TMCMvID, TMC.TMCID, TMC.TMCNm, TMC.Ratio, TMCMv.IQnt, TMCMv.IBQnt, TMCMv.Qnt, "
    "TMCMv.BQnt, TMCMv.InArt, TMCMv.Loss, TMCMv.Nts, CAST(SUM(Csh.Amt) AS BIGINT) AS Mny\n"
    "FROM TMCMv INNER JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
    "INNER JOIN TMC ON TMC.TMCID = TMCMv.TMC LEFT JOIN Csh ON Csh.TMCMv = TMCMv.TMCMvID\n"
    "WHERE TMCDoc.Dvc = :pDvcID\n"
    "GROUP BY TMCMv.TMCMvID, TMC.TMCID, TMC.TMCNm, TMC.Ratio, TMCMv.IQnt, TMCMv.IBQnt, TMCMv.Qnt, "
    "TMCMv.BQnt, TMCMv.InArt, TMCMv.Loss, TMCMv.Nts\n"
    "ORDER BY TMCMv.TMCMvID";

// Each work line of the order with the summed money of its cash entries; grouping on DvcWrkID
// keeps one row per line, and the LEFT JOIN keeps lines with no entries, whose Mny is then null.
const char* const WorkLinesSql =
    "SELECT DvcWrk.DvcWrkID, Wrk.WrkID, Wrk.WrkArt, Wrk.WrkNm, DvcWrk.Prc, DvcWrk.Qnt, DvcWrk.Foto, "
    "DvcWrk.Cntnt, CAST(SUM(Csh.Amt) AS BIGINT) AS Mny, DvcWrk.Nts\n"
    "FROM DvcWrk INNER JOIN Wrk ON Wrk.WrkID = DvcWrk.Wrk LEFT JOIN Csh ON Csh.DvcWrk = DvcWrk.DvcWrkID\n"
    "WHERE DvcWrk.Dvc = :pDvcID\n"
    "GROUP BY DvcWrk.DvcWrkID, Wrk.WrkID, Wrk.WrkArt, Wrk.WrkNm, DvcWrk.Prc, DvcWrk.Qnt, DvcWrk.Foto, "
    "DvcWrk.Cntnt, DvcWrk.Nts\n"
    "ORDER BY DvcWrk.DvcWrkID";

// The order even when its service is not in the book (or none is chosen).
const char* const OrderSql = "SELECT Dvc.*, ServTp.Code AS ServCode FROM Dvc "
                             "LEFT JOIN ServTp ON ServTp.ServTpID = Dvc.ServTp WHERE Dvc.DvcID = :pDvcID";

// Money entries tied to the order as a whole (a prepayment, say); those of its lines are in the line queries.
const char* const OrderMoneySql =
    "SELECT CAST(SUM(Csh.Amt) AS BIGINT) AS Mny FROM Csh WHERE Csh.Dvc = :pDvcID";

// Fields typed as the table declares the column; `as` names a field that holds another table's column.
struct Column {
    const char* table;
    const char* column;
    const char* as = nullptr;
};

// Looks each column up in the schema and adds a field of that column's type, named `as` when given
// and otherwise by the column; e.g. {"Csh", "Amt", "Mny"} adds Mny typed like Csh.Amt, so the cast
// sum reads as one amount would. Every listed table and column must exist in the schema, since the
// lookups are used without a check.
void addColumns(db::Dataset& ds, std::initializer_list<Column> columns) {
    for (const Column& c : columns) {
        const db::ColumnDef* def = db::schema::table(QLatin1String(c.table))->column(QLatin1String(c.column));
        ds.addField(QLatin1String(c.as ? c.as : c.column), def->type);
    }
}

// Adds every column of the table under its own name and type, for the queries that select a whole
// table with *.
void addTable(db::Dataset& ds, const char* table) {
    for (const db::ColumnDef& c : db::schema::table(QLatin1String(table))->columns)
        ds.addField(c.name, c.type);
}

// The field as a string; a null value gives an empty string.
QString text(const db::Dataset& ds, const char* field) {
    return ds.field(QLatin1String(field)).value().toString();
}

// The raw value, so an empty field stays null for the row-building code to treat as empty.
QVariant value(const db::Dataset& ds, const char* field) {
    return ds.field(QLatin1String(field)).value();
}

} // namespace

ReceiptData::ReceiptData(db::Connection* db)
    : qrRpt1_1(db, QStringLiteral("qrRpt1_1"), QStringLiteral("SELECT * FROM Clnt WHERE slf = 1")),
      qrRpt1_2(db, QStringLiteral("qrRpt1_2"), QLatin1String(MaterialLinesSql)),
      qrRpt1_3(db, QStringLiteral("qrRpt1_3"), QLatin1String(WorkLinesSql)),
      qrRpt1_4(db, QStringLiteral("qrRpt1_4"), QLatin1String(OrderSql)),
      qrRpt5_1(db, QStringLiteral("qrRpt5_1"), QLatin1String(OrderMoneySql)) {
    // All five queries are made read-only before any of their fields are declared.
    for (db::Query* q : {&qrRpt1_1, &qrRpt1_2, &qrRpt1_3, &qrRpt1_4, &qrRpt5_1})
        q->setReadOnly(true);
    addTable(qrRpt1_1, "Clnt");
    addColumns(qrRpt1_2, {{"TMCMv", "TMCMvID"},
                          {"TMC", "TMCID"},
                          {"TMC", "TMCNm"},
                          {"TMC", "Ratio"},
                          {"TMCMv", "IQnt"},
                          {"TMCMv", "IBQnt"},
                          {"TMCMv", "Qnt"},
                          {"TMCMv", "BQnt"},
                          {"TMCMv", "InArt"},
                          {"TMCMv", "Loss"},
                          {"TMCMv", "Nts"},
                          {"Csh", "Amt", "Mny"}});
    addColumns(qrRpt1_3, {{"DvcWrk", "DvcWrkID"},
                          {"Wrk", "WrkID"},
                          {"Wrk", "WrkArt"},
                          {"Wrk", "WrkNm"},
                          {"DvcWrk", "Prc"},
                          {"DvcWrk", "Qnt"},
                          {"DvcWrk", "Foto"},
                          {"DvcWrk", "Cntnt"},
                          {"Csh", "Amt", "Mny"},
                          {"DvcWrk", "Nts"}});
    // The Dvc columns come first, then ServCode, following Dvc.* and ServTp.Code in OrderSql.
    addTable(qrRpt1_4, "Dvc");
    addColumns(qrRpt1_4, {{"ServTp", "Code", "ServCode"}});
    addColumns(qrRpt5_1, {{"Csh", "Amt", "Mny"}});

    // Positional: the i-th type goes to the i-th name of ReceiptMaterialRow::fieldNames, so both
    // lists must keep the same order and length of 13; e.g. index 11, TMCCls, is Integer for the
    // int that values() writes there, and index 12, Mny, is Currency. at() throws if the names
    // ever outnumber the types.
    const std::vector<FieldType> materialTypes{
        FieldType::Text,  FieldType::Text,    FieldType::Float,   FieldType::Float, FieldType::Float,
        FieldType::Float, FieldType::Float,   FieldType::Float,   FieldType::Float, FieldType::Float,
        FieldType::Float, FieldType::Integer, FieldType::Currency};
    const QStringList materialFields = ReceiptMaterialRow::fieldNames();
    for (qsizetype i = 0; i < materialFields.size(); ++i)
        bdsRpt1_1.addField(materialFields.at(i), materialTypes.at(size_t(i)));
    // Seven types for WrkNm, Cont, PosN, Amnt, Cntnt, Mny and Nts; Amnt and Mny are Currency
    // because ReceiptWorkRow::values() wraps both as Currency.
    const std::vector<FieldType> workTypes{FieldType::Text,     FieldType::Float, FieldType::Text,
                                           FieldType::Currency, FieldType::Text,  FieldType::Currency,
                                           FieldType::Text};
    const QStringList workFields = ReceiptWorkRow::fieldNames();
    for (qsizetype i = 0; i < workFields.size(); ++i)
        bdsRpt1_2.addField(workFields.at(i), workTypes.at(size_t(i)));
}

// Needs qrRpt1_2 to be open; it walks from the first row to eof, leaving the cursor there, and
// keeps the query's TMCMvID order. The material's name and class come from the info callbacks,
// keyed by TMCID, rather than from the query's own columns.
std::vector<ReceiptMaterialLine> ReceiptData::materialLines(const MaterialInfo& info) {
    std::vector<ReceiptMaterialLine> lines;
    for (qrRpt1_2.first(); !qrRpt1_2.eof(); qrRpt1_2.next()) {
        ReceiptMaterialLine l;
        const int key = value(qrRpt1_2, "TMCID").toInt();
        l.fullName = info.fullName(key);
        l.materialClass = info.materialClass(key);
        l.ratio = value(qrRpt1_2, "Ratio");
        l.ibqnt = value(qrRpt1_2, "IBQnt");
        l.bqnt = value(qrRpt1_2, "BQnt");
        l.inArt = value(qrRpt1_2, "InArt");
        l.loss = value(qrRpt1_2, "Loss");
        l.notes = text(qrRpt1_2, "Nts");
        // Mny stays null for a line without money; the row-building code turns null into 0.
        l.money = value(qrRpt1_2, "Mny");
        lines.push_back(l);
    }
    return lines;
}

// Same walk over qrRpt1_3; a null WrkID becomes workKey 0, which SketchWorkKey and LoadSketch read
// as no work.
std::vector<ReceiptWorkLine> ReceiptData::workLines() {
    std::vector<ReceiptWorkLine> lines;
    for (qrRpt1_3.first(); !qrRpt1_3.eof(); qrRpt1_3.next()) {
        ReceiptWorkLine l;
        l.workKey = value(qrRpt1_3, "WrkID").toLongLong();
        l.article = text(qrRpt1_3, "WrkArt");
        l.name = text(qrRpt1_3, "WrkNm");
        l.price = value(qrRpt1_3, "Prc");
        l.quantity = value(qrRpt1_3, "Qnt");
        // Foto is kept raw; SketchWorkKey reads it as the sketch flag.
        l.sketch = value(qrRpt1_3, "Foto");
        l.fineness = text(qrRpt1_3, "Cntnt");
        l.money = value(qrRpt1_3, "Mny");
        l.notes = text(qrRpt1_3, "Nts");
        lines.push_back(l);
    }
    return lines;
}

namespace {

// Sets fields by position: value i goes to the i-th field declared in the constructor, so the list
// must follow that order. post() stores the new row.
void appendRow(db::Dataset& rows, const QVariantList& values) {
    rows.append();
    for (qsizetype i = 0; i < values.size(); ++i)
        rows.fields().at(size_t(i))->setValue(values.at(i));
    rows.post();
}

} // namespace

// Appends without clearing, so a second call adds a second set of rows after the first. Both
// cursors are then moved back to the first row, where printing starts.
void ReceiptData::fillRowSets(const ReceiptRows& rows) {
    for (const ReceiptMaterialRow& r : rows.materials)
        appendRow(bdsRpt1_1, r.values());
    for (const ReceiptWorkRow& r : rows.works)
        appendRow(bdsRpt1_2, r.values());
    bdsRpt1_1.first();
    bdsRpt1_2.first();
}

rules::Currency ReceiptData::orderMoney() {
    qrRpt5_1.first();
    // The eof check covers a query with no row at all; otherwise Mny is read from the single
    // summed row.
    return qrRpt5_1.eof() ? rules::Currency() : qrRpt5_1.field(QStringLiteral("Mny")).asCurrency();
}

// Key 0 returns a null image before the store is opened. An unavailable store or a missing picture
// also gives a null image, as do bytes that QImage cannot decode.
QImage LoadSketch(db::Connection& db, qint64 workKey) {
    if (workKey == 0) return {};
    try {
        const auto store = db::PictureStore::ofBook(db, QStringLiteral("WrkImg"));
        if (!store->isAvailable()) return {};
        const std::optional<QByteArray> jpeg = store->read(workKey);
        return jpeg ? QImage::fromData(*jpeg) : QImage();
    } catch (const core::DbError&) {
        return {}; // an unreadable picture leaves the sketch empty; the receipt goes on
    }
}

} // namespace reports
