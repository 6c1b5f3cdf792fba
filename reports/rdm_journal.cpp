// The material journal: balances before and after the period, the movements of the period and their
// totals per material, for one material class.
#include "reports/rdm.h"

#include "data/dm.h"
#include "rules/datetimeformat.h"

namespace reports {

using db::FieldKind;
using db::FieldType;

namespace {

// The material %1 names, its unit, and the folder right above it, which carries the class mark: a material
// in a sub-folder has no class.
const char* const MaterialJoins = " INNER JOIN TMC ON TMC.TMCID = %1"
                                  " INNER JOIN TMC AS tbCls ON tbCls.TMCID = TMC.UpID"
                                  " LEFT JOIN Unt ON Unt.UntID = TMC.Unt ";

// What was received before the day minus what was handed back before it, in the material's unit and in
// grams. Order dates carry a time of day, so "before the day" is "before its midnight". The lines of every
// material are summed first and the class chosen among the sums: a class is a few materials that hold most
// of the lines, and a server that were to start from them would visit every line of the class one by one.
// The inner join on the materials stays although only their keys are used: without it SQLite walks the
// lines in material order and takes half as long again.
const char* const BalanceSql =
    "SELECT TMC.TMCID, TMC.TMCNm, Unt.UntNm, TMC.Ratio, b.NRmd, b.Rmd "
    "FROM (SELECT TMC.TMCID AS TMCID,"
    " SUM(CASE WHEN Dvc.Dt < :pDt THEN COALESCE(TMCMv.IQnt, 0) ELSE 0 END"
    " - CASE WHEN Dvc.ODt < :pDt THEN COALESCE(TMCMv.Qnt, 0) ELSE 0 END) AS NRmd,"
    " SUM(CASE WHEN Dvc.Dt < :pDt THEN COALESCE(TMCMv.IBQnt, 0) ELSE 0 END"
    " - CASE WHEN Dvc.ODt < :pDt THEN COALESCE(TMCMv.BQnt, 0) ELSE 0 END) AS Rmd"
    " FROM TMCMv INNER JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc"
    " INNER JOIN Dvc ON Dvc.DvcID = TMCDoc.Dvc INNER JOIN TMC ON TMC.TMCID = TMCMv.TMC"
    " WHERE Dvc.Dt < :pDt OR Dvc.ODt < :pDt GROUP BY TMC.TMCID) b"
    "%1"
    "WHERE ABS(tbCls.ClsID) = :pCls AND (b.NRmd <> 0 OR b.Rmd <> 0) "
    "ORDER BY TMC.TMCID";

// The material lines of the orders received or handed back in the period, which runs from the first day
// :pFDt up to, not including, :pLDt, the day after its last day. The orders are found through their date
// indexes; the lines are grouped by their keys (which changes nothing) so that a server plans them on
// their own, before the class narrows them (see BalanceSql).
const char* const PeriodLines =
    "FROM (SELECT TMCMv.TMCMvID, TMCMv.TMC, TMCMv.IQnt, TMCMv.Qnt, TMCMv.IBQnt, TMCMv.BQnt,"
    " Dvc.DvcID, Dvc.Dt, Dvc.N, Dvc.ODt, Dvc.ClntNm"
    " FROM Dvc INNER JOIN TMCDoc ON TMCDoc.Dvc = Dvc.DvcID"
    " INNER JOIN TMCMv ON TMCMv.TMCDoc = TMCDoc.TMCDocID"
    " WHERE Dvc.DvcID IN (SELECT Dvc.DvcID FROM Dvc WHERE Dvc.Dt >= :pFDt AND Dvc.Dt < :pLDt"
    " UNION SELECT Dvc.DvcID FROM Dvc WHERE Dvc.ODt >= :pFDt AND Dvc.ODt < :pLDt)"
    " GROUP BY TMCMv.TMCMvID, Dvc.DvcID) mv";
const char* const ReceivedInPeriod = "(mv.Dt >= :pFDt AND mv.Dt < :pLDt)";
const char* const IssuedInPeriod = "(mv.ODt >= :pFDt AND mv.ODt < :pLDt)";

QString periodFrom() {
    return QString::fromLatin1(PeriodLines) +
           QString::fromLatin1(MaterialJoins).arg(QStringLiteral("mv.TMC"));
}

QString movementsSql() {
    const QString in = QString::fromLatin1(ReceivedInPeriod);
    const QString out = QString::fromLatin1(IssuedInPeriod);
    return QStringLiteral("SELECT mv.Dt, mv.DvcID, mv.N, mv.ODt, TMC.TMCID, TMC.TMCNm, Unt.UntNm, TMC.Ratio,"
                          " CASE WHEN %1 THEN mv.IQnt ELSE 0 END AS InNQnt,"
                          " CASE WHEN %2 THEN mv.Qnt ELSE 0 END AS OutNQnt,"
                          " CASE WHEN %1 THEN mv.IBQnt ELSE 0 END AS InQnt,"
                          " CASE WHEN %2 THEN mv.BQnt ELSE 0 END AS OutQnt,"
                          " mv.ClntNm "
                          "%3"
                          "WHERE ABS(tbCls.ClsID) = :pCls "
                          "ORDER BY mv.Dt, mv.DvcID, mv.TMCMvID")
        .arg(in, out, periodFrom());
}

QString totalsSql() {
    const QString in = QString::fromLatin1(ReceivedInPeriod);
    const QString out = QString::fromLatin1(IssuedInPeriod);
    return QStringLiteral("SELECT TMC.TMCID, TMC.TMCNm, Unt.UntNm, TMC.Ratio,"
                          " SUM(CASE WHEN %1 THEN mv.IQnt ELSE 0 END) AS InNQnt,"
                          " SUM(CASE WHEN %2 THEN mv.Qnt ELSE 0 END) AS OutNQnt,"
                          " SUM(CASE WHEN %1 THEN mv.IBQnt ELSE 0 END) AS InQnt,"
                          " SUM(CASE WHEN %2 THEN mv.BQnt ELSE 0 END) AS OutQnt "
                          "%3"
                          "WHERE ABS(tbCls.ClsID) = :pCls "
                          "GROUP BY TMC.TMCID, TMC.TMCNm, Unt.UntNm, TMC.Ratio "
                          "ORDER BY TMC.TMCID")
        .arg(in, out, periodFrom());
}

void addMaterialFields(db::Dataset& q) {
    q.addField(QStringLiteral("TMCID"), FieldType::Integer);
    q.addField(QStringLiteral("TMCNm"), FieldType::Text);
    q.addField(QStringLiteral("UntNm"), FieldType::Text);
    q.addField(QStringLiteral("Ratio"), FieldType::Float);
}

void addFloatFields(db::Dataset& q, std::initializer_list<const char*> names) {
    for (const char* n : names)
        q.addField(QString::fromLatin1(n), FieldType::Float);
}

} // namespace

void TRDM::defineJournalQueries() {
    for (db::Query* q : {&qrRpt2_1, &qrRpt2_4}) {
        q->setSql(QString::fromLatin1(BalanceSql)
                      .arg(QString::fromLatin1(MaterialJoins).arg(QStringLiteral("b.TMCID"))));
        addMaterialFields(*q);
        addFloatFields(*q, {"NRmd", "Rmd"});
    }
    qrRpt2_2.setSql(movementsSql());
    qrRpt2_2.addField(QStringLiteral("Dt"), FieldType::DateTime);
    qrRpt2_2.addField(QStringLiteral("DvcID"), FieldType::Integer);
    qrRpt2_2.addField(QStringLiteral("N"), FieldType::Text);
    qrRpt2_2.addField(QStringLiteral("ODt"), FieldType::DateTime);
    addMaterialFields(qrRpt2_2);
    addFloatFields(qrRpt2_2, {"InNQnt", "OutNQnt", "InQnt", "OutQnt"});
    qrRpt2_2.addField(QStringLiteral("ClntNm"), FieldType::Text);
    qrRpt2_3.setSql(totalsSql());
    addMaterialFields(qrRpt2_3);
    addFloatFields(qrRpt2_3, {"InNQnt", "OutNQnt", "InQnt", "OutQnt"});
    for (db::Query* q : {&qrRpt2_1, &qrRpt2_2, &qrRpt2_3, &qrRpt2_4}) {
        q->setReadOnly(true);
        q->addField(QStringLiteral("clcFullTMCNm"), FieldType::Text, FieldKind::Calculated);
        m_subscriptions.push_back(
            q->OnCalcFields.subscribe([this](db::Dataset& ds) { qrRpt2CalcFields(ds); }));
    }
}

void TRDM::qrRpt2CalcFields(db::Dataset& ds) {
    ds.field(QStringLiteral("clcFullTMCNm"))
        .setValue(m_dm.materials.materialFullName(ds.field(QStringLiteral("TMCID")).value()));
}

void TRDM::PrintRpt2() {
    const ReportConditions c = conditions();
    const QDateTime first = rules::makeDateTime(c.firstDay);
    const QDateTime afterLast = rules::makeDateTime(c.lastDay.addDays(1));
    const int cls = int(c.materialClass);
    RunScope run(*this);
    qrRpt2_1.setParam(QStringLiteral("pDt"), first);
    qrRpt2_1.setParam(QStringLiteral("pCls"), cls);
    run.open(qrRpt2_1);
    for (db::Query* q : {&qrRpt2_2, &qrRpt2_3}) {
        q->setParam(QStringLiteral("pFDt"), first);
        q->setParam(QStringLiteral("pLDt"), afterLast);
        q->setParam(QStringLiteral("pCls"), cls);
        run.open(*q);
    }
    qrRpt2_4.setParam(QStringLiteral("pDt"), afterLast);
    qrRpt2_4.setParam(QStringLiteral("pCls"), cls);
    run.open(qrRpt2_4);
    frDBDS.bind(qrRpt2_1);
    frDBDS2.bind(qrRpt2_2);
    frDBDS3.bind(qrRpt2_3);
    frDBDS4.bind(qrRpt2_4);
    runReport(QStringLiteral("mrp2.lrf"));
}

} // namespace reports
