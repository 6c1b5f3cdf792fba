#include "moneytotals.h"
#include "refreshonchange.h"

#include "data/dm.h"
#include "rules/grams.h"
#include "rules/moneytext.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The amounts of one kind of the order's rows, read from every row whatever a grid's filter shows;
// none while the rows are closed.
template <typename AmountOf>
std::vector<data::Currency> amountsOf(const data::Dataset& ds, AmountOf amountOf) {
    std::vector<data::Currency> out;
    if (!ds.isActive()) return out;
    for (const data::Row* row : ds.rowsWithoutControlFilter())
        out.push_back(amountOf(*row));
    return out;
}

QVariant stored(const data::Dataset& ds, const data::Row& row, const char* field) {
    return ds.storedValue(row, ds.field(QString::fromLatin1(field)));
}

QLabel* addPair(QHBoxLayout* box, QWidget* parent, const QString& caption, const char* name) {
    auto* title = new QLabel(caption, parent);
    auto* value = new QLabel(parent);
    value->setObjectName(QLatin1String(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->setBuddy(value);
    box->addWidget(title);
    box->addWidget(value);
    box->addSpacing(16);
    return value;
}

} // namespace

TMoneyTotals::TMoneyTotals(data::TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("pnlMoneyTotals"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(6, 4, 6, 4);
    lbWorksTotal = addPair(box, this, QStringLiteral("Работы:"), "lbWorksTotal");
    lbMaterialsTotal = addPair(box, this, QStringLiteral("Материалы:"), "lbMaterialsTotal");
    lbPaid = addPair(box, this, QStringLiteral("Оплачено:"), "lbPaid");
    lbDueCaption = new QLabel(this);
    lbDue = new QLabel(this);
    lbDue->setObjectName(QStringLiteral("lbDue"));
    lbDue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lbDue->font();
    bold.setBold(true);
    lbDueCaption->setFont(bold);
    lbDue->setFont(bold);
    box->addWidget(lbDueCaption);
    box->addWidget(lbDue);
    box->addStretch(1);

    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &TMoneyTotals::refresh);
    for (data::DataSource* source : {&dm.order.dsDvc_Wrk, &dm.order.dsDvc_TMCMv, &dm.order.dsDvc_Csh})
        refreshOnChange(*source, m_pending, m_listening);
    refresh();
}

void TMoneyTotals::refresh() {
    m_pending.stop();
    const data::Dataset& works = m_dm.order.qrDvc_Wrk;
    const data::Dataset& materials = m_dm.order.qrDvc_TMCMv;
    const data::Dataset& entries = m_dm.order.qrDvc_Csh;
    m_totals = data::OrderTotalsOf(
        amountsOf(works,
                  [&](const data::Row& r) {
                      return data::AmountOf(stored(works, r, "Qnt"), stored(works, r, "Prc"));
                  }),
        amountsOf(materials,
                  [&](const data::Row& r) {
                      return data::AmountOf(stored(materials, r, "Qnt"), stored(materials, r, "PrcOut"));
                  }),
        amountsOf(entries, [&](const data::Row& r) {
            return data::Field::normalize(data::FieldType::Currency, stored(entries, r, "Amt"))
                .value<data::Currency>();
        }));
    lbWorksTotal->setText(data::MoneyText(m_totals.works));
    lbMaterialsTotal->setText(data::MoneyText(m_totals.materials));
    lbPaid->setText(data::MoneyText(m_totals.paid));
    const data::Currency due = m_totals.due();
    // Money paid over is said so, rather than shown as a debt below zero.
    lbDueCaption->setText(due < data::Currency() ? QStringLiteral("Переплата:")
                                                 : QStringLiteral("К оплате:"));
    lbDue->setText(data::MoneyText(due < data::Currency() ? -due : due));
}
