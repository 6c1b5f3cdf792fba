// The cash report: the balance before the period, the money entries of the period with what each
// belongs to, and the period's money in and out for works, materials and the rest.
#include "reports/rdm.h"

#include "data/dm.h"
#include "rules/cashtotals.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"

namespace reports {

using db::FieldKind;
using db::FieldType;

namespace {

// The period runs from :pFDt up to, not including, :pLDt, the day after its last day.
const char* const EntriesInPeriod = "SELECT Csh.%1 FROM Csh WHERE Csh.Dt >= :pFDt AND Csh.Dt < :pLDt";

QString entriesInPeriod(const char* column) {
    return QString::fromLatin1(EntriesInPeriod).arg(QString::fromLatin1(column));
}

void addFields(db::Dataset& q, std::initializer_list<std::pair<const char*, FieldType>> fields) {
    for (const auto& [name, type] : fields)
        q.addField(QString::fromLatin1(name), type);
}

// The plain text of a field in a row of a look-up dataset.
QString textAt(const db::Dataset& ds, int row, const char* field) {
    const db::Field& f = ds.field(QString::fromLatin1(field));
    return db::Field::plainText(f.type(), ds.valueAt(row, f));
}

QString orderText(const db::Dataset& ds, int row) {
    return rules::OrderLinkText(textAt(ds, row, "N"), textAt(ds, row, "Dt"), 2);
}

} // namespace

void TRDM::defineCashQueries() {
    // The sum over no entries (a period before the first one) is 0, not empty: a blank balance would read as
    // unknown.
    qrRpt4_1.setSql(QStringLiteral(
        "SELECT CAST(COALESCE(SUM(Csh.Amt), 0) AS BIGINT) AS Am FROM Csh WHERE Csh.Dt < :pDt"));
    addFields(qrRpt4_1, {{"Am", FieldType::Currency}});

    qrRpt4_2.setSql(
        QStringLiteral("SELECT Csh.CshID, Csh.Dvc, Csh.Dt, Csh.Amt, Csh.Nts, Csh._Dt, Csh._Usr, Csh.TMCMv,"
                       " Csh.DvcWrk, DvcWrk.Dvc AS WrkDvc, TMCDoc.Dvc AS TMCDvc "
                       "FROM Csh"
                       " LEFT JOIN DvcWrk ON DvcWrk.DvcWrkID = Csh.DvcWrk"
                       " LEFT JOIN TMCMv ON TMCMv.TMCMvID = Csh.TMCMv"
                       " LEFT JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                       "WHERE Csh.Dt >= :pFDt AND Csh.Dt < :pLDt "
                       "ORDER BY Csh.Dt, Csh.CshID"));
    addFields(qrRpt4_2, {{"CshID", FieldType::Integer},
                         {"Dvc", FieldType::Integer},
                         {"Dt", FieldType::DateTime},
                         {"Amt", FieldType::Currency},
                         {"Nts", FieldType::Text},
                         {"_Dt", FieldType::DateTime},
                         {"_Usr", FieldType::Text},
                         {"TMCMv", FieldType::Integer},
                         {"DvcWrk", FieldType::Integer},
                         {"WrkDvc", FieldType::Integer},
                         {"TMCDvc", FieldType::Integer}});
    qrRpt4_2.addField(QStringLiteral("clcLnk"), FieldType::Memo, FieldKind::Calculated);
    m_subscriptions.push_back(
        qrRpt4_2.OnCalcFields.subscribe([this](db::Dataset& ds) { qrRpt4_2CalcFields(ds); }));

    // The look-up sources of the link texts hold only the orders and lines the period's entries name.
    qrRpt4_3.setSql(QStringLiteral("SELECT Dvc.DvcID, Dvc.Dt, Dvc.N FROM Dvc WHERE Dvc.DvcID IN (%1)")
                        .arg(entriesInPeriod("Dvc")));
    addFields(qrRpt4_3, {{"DvcID", FieldType::Integer}, {"Dt", FieldType::DateTime}, {"N", FieldType::Text}});

    qrRpt4_4.setSql(QStringLiteral("SELECT TMCMv.TMCMvID, TMCMv.IQnt, TMCMv.Qnt, TMCMv.TMC, Dvc.Dt, Dvc.N "
                                   "FROM Dvc INNER JOIN TMCDoc ON Dvc.DvcID = TMCDoc.Dvc"
                                   " INNER JOIN TMCMv ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                                   "WHERE TMCMv.TMCMvID IN (%1)")
                        .arg(entriesInPeriod("TMCMv")));
    addFields(qrRpt4_4, {{"TMCMvID", FieldType::Integer},
                         {"IQnt", FieldType::Float},
                         {"Qnt", FieldType::Float},
                         {"TMC", FieldType::Integer},
                         {"Dt", FieldType::DateTime},
                         {"N", FieldType::Text}});
    qrRpt4_4.addField(QStringLiteral("clcFullTMCNm"), FieldType::Text, FieldKind::Calculated);
    qrRpt4_4.addField(QStringLiteral("clcUntNm"), FieldType::Text, FieldKind::Calculated);
    m_subscriptions.push_back(
        qrRpt4_4.OnCalcFields.subscribe([this](db::Dataset& ds) { qrRpt4_4CalcFields(ds); }));

    qrRpt4_5.setSql(QStringLiteral("SELECT DvcWrk.DvcWrkID, Wrk.WrkNm, Wrk.WrkPrc, DvcWrk.Qnt, Dvc.Dt, Dvc.N "
                                   "FROM Dvc INNER JOIN DvcWrk ON Dvc.DvcID = DvcWrk.Dvc"
                                   " INNER JOIN Wrk ON Wrk.WrkID = DvcWrk.Wrk "
                                   "WHERE DvcWrk.DvcWrkID IN (%1)")
                        .arg(entriesInPeriod("DvcWrk")));
    addFields(qrRpt4_5, {{"DvcWrkID", FieldType::Integer},
                         {"WrkNm", FieldType::Text},
                         {"WrkPrc", FieldType::Float},
                         {"Qnt", FieldType::Float},
                         {"Dt", FieldType::DateTime},
                         {"N", FieldType::Text}});
    for (db::Query* q : {&qrRpt4_1, &qrRpt4_2, &qrRpt4_3, &qrRpt4_4, &qrRpt4_5})
        q->setReadOnly(true);
}

void TRDM::qrRpt4_4CalcFields(db::Dataset& ds) {
    const QVariant tmc = ds.field(QStringLiteral("TMC")).value();
    ds.field(QStringLiteral("clcFullTMCNm")).setValue(m_dm.materials.materialFullName(tmc));
    m_dm.materials.FillConversionFields(tmc, ds.field(QStringLiteral("IQnt")).value(),
                                        &ds.field(QStringLiteral("clcUntNm")), nullptr, nullptr, nullptr);
}

// What a money entry belongs to: "-" for nothing, the order's text, or the order's text with the
// material or work line on a second line; "??" for a work line that cannot be found; empty for an entry
// with more than one link, and for an order or material line that cannot be found.
void TRDM::qrRpt4_2CalcFields(db::Dataset& ds) {
    const QVariant dvc = ds.field(QStringLiteral("Dvc")).value();
    const QVariant tmcDvc = ds.field(QStringLiteral("TMCDvc")).value();
    const QVariant wrkDvc = ds.field(QStringLiteral("WrkDvc")).value();
    QString text;
    switch (rules::LinkKind(!dvc.isNull(), !tmcDvc.isNull(), !wrkDvc.isNull())) {
    case 1:
        text = rules::NoLinkText;
        break;
    case 2:
        if (const int row = qrRpt4_3.findRow(QStringLiteral("DvcID"), dvc); row >= 0)
            text = orderText(qrRpt4_3, row);
        break;
    case 3: {
        const int row =
            qrRpt4_4.findRow(QStringLiteral("TMCMvID"), ds.field(QStringLiteral("TMCMv")).value());
        if (row >= 0)
            text = orderText(qrRpt4_4, row) + QStringLiteral(", \n") +
                   rules::MaterialLineDescription(
                       textAt(qrRpt4_4, row, "clcFullTMCNm"), textAt(qrRpt4_4, row, "IQnt"),
                       textAt(qrRpt4_4, row, "clcUntNm"), textAt(qrRpt4_4, row, "Qnt"));
        break;
    }
    case 4: {
        const int row =
            qrRpt4_5.findRow(QStringLiteral("DvcWrkID"), ds.field(QStringLiteral("DvcWrk")).value());
        if (row >= 0)
            text = orderText(qrRpt4_5, row) + QStringLiteral(", \n") +
                   rules::WorkLineDescription(textAt(qrRpt4_5, row, "WrkNm"), textAt(qrRpt4_5, row, "Qnt"),
                                              textAt(qrRpt4_5, row, "WrkPrc"));
        else
            text = rules::BadLinkText;
        break;
    }
    default:
        break;
    }
    ds.field(QStringLiteral("clcLnk")).setValue(text);
}

// The three rows of bdsRpt4_6 from the period's entries, by what each belongs to.
void TRDM::fillCashTotals() {
    rules::CashTotals totals;
    for (qrRpt4_2.first(); !qrRpt4_2.eof(); qrRpt4_2.next()) {
        const int kind = rules::LinkKind(!qrRpt4_2.field(QStringLiteral("Dvc")).isNull(),
                                         !qrRpt4_2.field(QStringLiteral("TMCMv")).isNull(),
                                         !qrRpt4_2.field(QStringLiteral("DvcWrk")).isNull());
        totals.add(rules::CashRowOf(kind), qrRpt4_2.field(QStringLiteral("Amt")).asCurrency());
    }
    const std::pair<const char*, rules::CashRow> rows[] = {{"Работы", rules::CashRow::Works},
                                                           {"Материалы", rules::CashRow::Materials},
                                                           {"Прочее", rules::CashRow::Other}};
    for (const auto& [name, row] : rows) {
        bdsRpt4_6.append();
        bdsRpt4_6.field(QStringLiteral("Nm")).setValue(QString::fromUtf8(name));
        bdsRpt4_6.field(QStringLiteral("In")).setValue(QVariant::fromValue(totals.in[size_t(row)]));
        bdsRpt4_6.field(QStringLiteral("Out")).setValue(QVariant::fromValue(totals.out[size_t(row)]));
        bdsRpt4_6.post();
    }
    bdsRpt4_6.first();
}

void TRDM::PrintRpt4() {
    const ReportConditions c = conditions();
    const QDateTime first = rules::makeDateTime(c.firstDay);
    // The day after the last day, so that the whole last day counts.
    const QDateTime afterLast = rules::makeDateTime(c.lastDay.addDays(1));
    RunScope run(*this);
    qrRpt4_1.setParam(QStringLiteral("pDt"), first);
    run.open(qrRpt4_1);
    for (db::Query* q : {&qrRpt4_3, &qrRpt4_4, &qrRpt4_5, &qrRpt4_2}) {
        q->setParam(QStringLiteral("pFDt"), first);
        q->setParam(QStringLiteral("pLDt"), afterLast);
    }
    run.open(qrRpt4_3);
    run.open(qrRpt4_4);
    run.open(qrRpt4_5);
    run.open(bdsRpt4_6);
    run.open(qrRpt4_2);
    fillCashTotals();
    frDBDS.bind(qrRpt4_2);
    frDBDS2.bind(bdsRpt4_6);
    qrRpt4_2.first();
    runReport(QStringLiteral("mrp4.lrf"));
}

} // namespace reports
