// Customers per month: how many customers (not the workshop's own record) were added in each calendar
// month, oldest month first.
#include "reports/rdm.h"

#include "rules/monthname.h"

namespace reports {

namespace {

// The month as "yyyymm", taken from the date's text: ISO text on a file, the timestamp's text on a
// server; both begin "yyyy-mm".
const char* const MonthOfAddDate =
    "SUBSTR(CAST(Clnt.AddDate AS TEXT), 1, 4) || SUBSTR(CAST(Clnt.AddDate AS TEXT), 6, 2)";

} // namespace

void TRDM::defineCustomerQuery() {
    const QString month = QString::fromLatin1(MonthOfAddDate);
    // Customers without a date come first on both engines (a server would sort the empty month last).
    qrRpt3.setSql(QStringLiteral("SELECT %1 AS Prd, COUNT(Clnt.ClntID) AS Cnt FROM Clnt WHERE Clnt.slf = 0 "
                                 "GROUP BY %1 ORDER BY COALESCE(%1, '')")
                      .arg(month));
    qrRpt3.setReadOnly(true);
    qrRpt3.addField(QStringLiteral("Prd"), db::FieldType::Text);
    qrRpt3.addField(QStringLiteral("Cnt"), db::FieldType::Integer);
    qrRpt3.addField(QStringLiteral("PrdNm"), db::FieldType::Text, db::FieldKind::Calculated);
    m_subscriptions.push_back(
        qrRpt3.OnCalcFields.subscribe([this](db::Dataset& ds) { qrRpt3CalcFields(ds); }));
}

// "Январь 2024" from "202401"; empty for customers without a date.
void TRDM::qrRpt3CalcFields(db::Dataset& ds) {
    const QString prd = ds.field(QStringLiteral("Prd")).asString();
    QString name;
    if (prd.size() == 6) name = rules::MonthYearName(prd.left(4).toInt(), prd.mid(4).toInt());
    ds.field(QStringLiteral("PrdNm")).setValue(name);
}

void TRDM::PrintRpt3() {
    RunScope run(*this);
    run.open(qrRpt3);
    frDBDS.bind(qrRpt3);
    runReport(QStringLiteral("mrp3.lrf"));
}

} // namespace reports
