/*
 * Shows the current order's money as a row of labels: works, materials, paid, and either what is
 * still due or what was paid over. The constructor subscribes to the work lines, the material
 * lines and the money entries through refreshOnChange, so any change starts m_pending, and refresh
 * then runs once after a burst of changes. refresh turns every row of the three datasets into an
 * amount, passes the three lists to rules::OrderTotalsOf, and writes the results as money text.
 */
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
std::vector<rules::Currency> amountsOf(const db::Dataset& ds, AmountOf amountOf) {
    std::vector<rules::Currency> out;
    // A closed dataset gives an empty list instead of reading rows it does not have.
    if (!ds.isActive()) return out;
    for (const db::Row* row : ds.rowsWithoutControlFilter())
        out.push_back(amountOf(*row));
    return out;
}

// Uses the stored value, not the display text, so amounts are worked out from numbers and not from
// formatted strings.
QVariant stored(const db::Dataset& ds, const db::Row& row, const char* field) {
    return ds.storedValue(row, ds.field(QString::fromLatin1(field)));
}

// Adds a caption label and an empty value label, makes the value the caption's buddy, and returns
// the value label for refresh to fill.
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

namespace mainwindow {

TMoneyTotals::TMoneyTotals(data::TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("pnlMoneyTotals"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(6, 4, 6, 4);
    lbWorksTotal = addPair(box, this, QStringLiteral("Работы:"), "lbWorksTotal");
    lbMaterialsTotal = addPair(box, this, QStringLiteral("Материалы:"), "lbMaterialsTotal");
    lbPaid = addPair(box, this, QStringLiteral("Оплачено:"), "lbPaid");
    // The caption is left blank here; refresh chooses its words from the sign of what remains.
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
    for (db::DataSource* source : {&dm.order.dsDvc_Wrk, &dm.order.dsDvc_TMCMv, &dm.order.dsDvc_Csh})
        refreshOnChange(*source, m_pending, m_listening);
    // Fills the labels right away, before any change has started the timer.
    refresh();
}

void TMoneyTotals::refresh() {
    // Stopping the timer keeps an already queued change from computing the same sums again right
    // after a direct call.
    m_pending.stop();
    const db::Dataset& works = m_dm.order.qrDvc_Wrk;
    const db::Dataset& materials = m_dm.order.qrDvc_TMCMv;
    const db::Dataset& entries = m_dm.order.qrDvc_Csh;
    m_totals = rules::OrderTotalsOf(
        amountsOf(works,
                  [&](const db::Row& r) {
                      return rules::AmountOf(stored(works, r, "Qnt"), stored(works, r, "Prc"));
                  }),
        amountsOf(materials,
                  [&](const db::Row& r) {
                      // Materials are priced by PrcOut, while works use Prc.
                      return rules::AmountOf(stored(materials, r, "Qnt"), stored(materials, r, "PrcOut"));
                  }),
        amountsOf(entries, [&](const db::Row& r) {
            return db::Field::normalize(db::FieldType::Currency, stored(entries, r, "Amt"))
                .value<rules::Currency>();
        }));
    lbWorksTotal->setText(rules::MoneyText(m_totals.works));
    lbMaterialsTotal->setText(rules::MoneyText(m_totals.materials));
    lbPaid->setText(rules::MoneyText(m_totals.paid));
    const rules::Currency due = m_totals.due();
    // Money paid over is said so, rather than shown as a debt below zero.
    lbDueCaption->setText(due < rules::Currency() ? QStringLiteral("Переплата:")
                                                  : QStringLiteral("К оплате:"));
    // If due() is -500, the caption reads Переплата: and the amount shows 500; zero or more keeps
    // К оплате: with the amount unchanged.
    lbDue->setText(rules::MoneyText(due < rules::Currency() ? -due : due));
}

} // namespace mainwindow
