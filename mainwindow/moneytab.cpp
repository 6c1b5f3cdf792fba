#include "moneytab.h"

#include "controls/formhelpers.h"
#include "moneygrid.h"
#include "moneytotals.h"

#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/dm.h"
#include "rules/links.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pictures of the details page's tabs, shown beside the add menu's items.
constexpr int OrderImage = 7;
constexpr int MaterialsImage = 8;
constexpr int WorksImage = 9;

QString textOf(const db::Dataset& ds, const db::Row& row, const char* field) {
    return ds.displayTextOf(row, ds.field(QString::fromLatin1(field)));
}

} // namespace

namespace mainwindow {

TMoneyTab::TMoneyTab(data::TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("tsDtlsMny"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbDtlsMny = new QToolBar(this);
    tlbDtlsMny->setObjectName(QStringLiteral("tlbDtlsMny"));
    tlbDtlsMny->setIconSize(QSize(16, 16));
    btAddDtlsMny = controls::addToolButton(tlbDtlsMny, "btAddDtlsMny", 2, QString());
    btEdtDtlsMny = controls::addToolButton(tlbDtlsMny, "btEdtDtlsMny", 3, QString());
    btDelDtlsMny = controls::addToolButton(tlbDtlsMny, "btDelDtlsMny", 4, QString());
    controls::onClick(btAddDtlsMny, [this] { btAddDtlsMnyClick(); });
    controls::onClick(btEdtDtlsMny, [this] { btEdtDtlsMnyClick(); });
    controls::onClick(btDelDtlsMny, [this] { btDelDtlsMnyClick(); });
    layout->addWidget(tlbDtlsMny);

    // An order's entries are made only through the add menu, which ties each one.
    dbgDtlsCsh = new TMoneyGrid(&m_dm.order.dsDvc_Csh, false, this);
    dbgDtlsCsh->setObjectName(QStringLiteral("dbgDtlsCsh"));
    layout->addWidget(dbgDtlsCsh);
    pnlMoneyTotals = new TMoneyTotals(m_dm, this);
    layout->addWidget(pnlMoneyTotals);

    pmAddDtlsMny = new QMenu(this);
    pmAddDtlsMny->setObjectName(QStringLiteral("pmAddDtlsMny"));
}

// Only showing and hiding by the program counts: a minimised and restored window keeps its entries.
void TMoneyTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) core::reportErrors(this, [this] { tsDtlsMnyShow(); });
}

void TMoneyTab::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    core::reportErrors(this, [this] {
        // Going over to another tab of the order keeps the entry being typed, as saving the order would.
        if (parentWidget() && parentWidget()->isVisible()) {
            m_dm.order.saveMoneyEntry();
            tsDtlsMnyHide();
            return;
        }
        // The order's page goes with the tab: the page saves or drops the entry being typed and closes
        // the entries. It may do so after this tab is hidden (a closing window hides its innermost
        // widgets first), so the entries are left open for it.
        clearAddMenu();
    });
}

void TMoneyTab::tsDtlsMnyShow() {
    clearAddMenu();
    data::TDM& dm = m_dm;
    // A new order is saved (and numbered) first, and so are the lines offered below.
    dm.order.openMoneyEntries();
    const qint64 order =
        dm.orderList.qrLst.isActive() ? dm.orderList.qrLst.field(QStringLiteral("DvcID")).asLargeInt() : 0;
    addLinkItem(QStringLiteral("Без привязки к материалу или работе"), OrderImage, MoneyLink::Order, order);
    addSeparator();
    addMaterialItems();
    addWorkItems();
}

void TMoneyTab::addMaterialItems() {
    const db::Dataset& mv = m_dm.order.qrDvc_TMCMv;
    if (!mv.isActive()) return;
    // Every line of the order, whatever the materials grid's filter shows.
    const std::vector<const db::Row*> lines = mv.rowsWithoutControlFilter();
    if (lines.empty()) return;
    const db::Field& key = mv.field(QStringLiteral("TMCMvID"));
    for (const db::Row* row : lines) {
        const QString caption =
            rules::MaterialLineDescription(textOf(mv, *row, "clcFullTMCNm"), textOf(mv, *row, "IQnt"),
                                           textOf(mv, *row, "clcUntNm"), textOf(mv, *row, "Qnt"));
        addLinkItem(caption, MaterialsImage, MoneyLink::MaterialLine, mv.valueOf(*row, key).toLongLong());
    }
    addSeparator();
}

void TMoneyTab::addWorkItems() {
    const db::Dataset& wrk = m_dm.order.qrDvc_Wrk;
    if (!wrk.isActive()) return;
    const db::Field& key = wrk.field(QStringLiteral("DvcWrkID"));
    const db::Field& price = wrk.field(QStringLiteral("Prc"));
    for (const db::Row* row : wrk.rowsWithoutControlFilter()) {
        // The price as money reads: two decimals, thousands apart.
        const QString caption = rules::WorkLineDescription(
            textOf(wrk, *row, "luWrk"), textOf(wrk, *row, "Qnt"), wrk.displayTextOf(*row, price));
        addLinkItem(caption, WorksImage, MoneyLink::WorkLine, wrk.valueOf(*row, key).toLongLong());
    }
}

void TMoneyTab::addLinkItem(const QString& caption, int image, quint8 kind, qint64 id) {
    QAction* item = pmAddDtlsMny->addAction(core::ImgLstIcon(image), caption);
    item->setData(int(MoneyLinks.size()));
    MoneyLinks.push_back({kind, id});
    connect(item, &QAction::triggered, this,
            [this, item] { core::reportErrors(this, [this, item] { miAddDtlsMnyClick(item); }); });
}

void TMoneyTab::addSeparator() {
    pmAddDtlsMny->addSeparator()->setData(SeparatorTag);
}

void TMoneyTab::clearAddMenu() {
    pmAddDtlsMny->clear();
    MoneyLinks.clear();
}

void TMoneyTab::tsDtlsMnyHide() {
    clearAddMenu();
    m_dm.order.closeMoneyEntries();
}

void TMoneyTab::btAddDtlsMnyClick() {
    pmAddDtlsMny->popup(QCursor::pos());
}

void TMoneyTab::miAddDtlsMnyClick(QObject* sender) {
    const auto* item = qobject_cast<const QAction*>(sender);
    if (!item) return;
    bool isTag = false;
    const int tag = item->data().toInt(&isTag);
    if (!isTag || tag < 0 || tag >= int(MoneyLinks.size())) return;
    m_dm.order.addMoneyEntry(MoneyLinks[size_t(tag)]);
    btEdtDtlsMnyClick();
}

void TMoneyTab::btEdtDtlsMnyClick() {
    dbgDtlsCsh->EditAmount();
}

void TMoneyTab::btDelDtlsMnyClick() {
    dbgDtlsCsh->DeleteEntry();
}

} // namespace mainwindow
