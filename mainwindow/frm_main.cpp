/*
 * Builds the main window: fits it to the primary screen, creates the reference-book and settings
 * windows, the tool bar, and the three pages in a tab widget, then wires the pages together.
 * Whether the details tab is enabled follows the order list's data source: four event
 * subscriptions and the tab widget's currentChanged signal all lead to followListOrders. The tool
 * bar has to be built before the pages, because the details page takes the reference-book handler
 * that buildMainToolBar creates. Printing first commits the details page's edits, and closing
 * emits closed only once the close is accepted.
 */
#include "frm_main.h"

#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "cashpage.h"
#include "controls/formhelpers.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/dm.h"
#include "detailspage.h"
#include "listpage.h"
#include "referencebooks.h"
#include "settings/frm_cfg.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace mainwindow {

TfrmMain::TfrmMain(data::TDM& dm, const core::WaitService& waits, const core::Dialogs& dialogs,
                   QWidget* parent)
    : QMainWindow(parent), m_dm(dm) {
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Gemvora"));
    resize(1284, 712);
    // A smaller screen gets a window of its size (down to the window's minimum, set by its pages).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // For example, with an available area of 1024 × 560, the 1284 × 712 size becomes 1024 ×
        // 560; move then centres the window on that area.
        resize(size().boundedTo(screen->availableGeometry().size()));
        move(screen->availableGeometry().center() - rect().center());
    }

    frmHdBk = new books::TfrmHdBk(dialogs, this);
    frmTreeHB = new books::TfrmTreeHB(dialogs, this);
    frmCfg = new settings::TfrmCfg(m_dm, dialogs, this);
    // Must run before the pages are made: it creates referenceBooks, which the details page takes
    // by reference below. It also needs frmHdBk and frmTreeHB, made just above.
    buildMainToolBar();

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsLst = new TListPage(m_dm, waits, pcMain);
    tsDtls = new TDetailsPage(pcMain, m_dm, waits, *referenceBooks);
    tsCsh = new TCashPage(m_dm, waits, pcMain);
    pcMain->addTab(tsLst, core::ImgLstIcon(6), QStringLiteral("Список"));
    pcMain->addTab(tsDtls, core::ImgLstIcon(7), QStringLiteral("Подробно"));
    pcMain->addTab(tsCsh, core::ImgLstIcon(15), QStringLiteral("Касса"));
    // The least room the pages get, so that a grid shows a few rows and the details' header its fields;
    // the window's minimum follows from it (and from whatever needs more), and fits a 1024 × 600 screen.
    pcMain->setMinimumSize(760, 420);
    setCentralWidget(pcMain);

    // The details page shows the list's current order: with none (an empty or filtered-out list) its tab
    // opens nothing. It stays open while shown, until the user leaves it.
    db::DataSource& orders = m_dm.orderList.dsLst;
    // The subscriptions live in m_listOrders as long as the window does; the row index of the
    // insert and remove events is ignored, since only whether the list has an order matters.
    for (core::Event<>* event : {&orders.datasetChanged, &orders.stateChanged})
        m_listOrders.push_back(event->subscribe([this] { followListOrders(); }));
    for (core::Event<int>* event : {&orders.rowInserted, &orders.rowRemoved})
        m_listOrders.push_back(event->subscribe([this](int) { followListOrders(); }));
    connect(pcMain, &QTabWidget::currentChanged, this, &TfrmMain::followListOrders);
    // Run once now, so the tab starts in the right state before the list changes.
    followListOrders();
    connect(tsLst, &TListPage::editRequested, this, [this] { pcMain->setCurrentWidget(tsDtls); });
    connect(tsDtls, &TDetailsPage::listRequested, this, [this] { pcMain->setCurrentWidget(tsLst); });
    FormCreate();
}

TfrmMain::~TfrmMain() {
    disconnect(&m_dm.orderList.dsLst, nullptr, this, nullptr);
    disconnect(pcMain, nullptr, this, nullptr);
}

void TfrmMain::followListOrders() {
    const db::Dataset& list = m_dm.orderList.qrLst;
    // An edit in progress counts as an order even when the list holds no stored rows, as with a
    // new row being inserted.
    const bool order = list.isActive() && (!list.isEmpty() || list.isEditing());
    const int tab = pcMain->indexOf(tsDtls);
    // The tab stays enabled while it is the current page, so losing the order never disables the
    // page the user is on; leaving it fires currentChanged, which runs this again and disables it.
    pcMain->setTabEnabled(tab, order || pcMain->currentWidget() == tsDtls);
    pcMain->setTabToolTip(tab, order ? QString() : QStringLiteral("В списке нет заказа"));
}

void TfrmMain::FormCreate() {
    pcMain->setCurrentWidget(tsLst);
    tsDtls->FormCreate();
    tsLst->FormCreate();
}

void TfrmMain::buildMainToolBar() {
    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tlbMain);
    tbHB = controls::addToolButton(tlbMain, "tbHB", 0, QStringLiteral("Справочники..."));
    // Needs frmHdBk and frmTreeHB, which the constructor makes before calling this.
    referenceBooks = new TReferenceBooks(this, m_dm, *frmHdBk, *frmTreeHB);
    controls::onClick(tbHB, [this] { referenceBooks->tbHBClick(); });
    tlbMain->addSeparator();
    btPrn = controls::addToolButton(tlbMain, "btPrn", 5, QStringLiteral("Печать..."));
    controls::onClick(btPrn, [this] { btPrnClick(); });
    tlbMain->addSeparator();
    btAppInfo = controls::addToolButton(tlbMain, "btAppInfo", 10, QStringLiteral("О программе..."));
    controls::onClick(btAppInfo, [this] { emit aboutRequested(); });
    tlbMain->addSeparator();
    btCfg = controls::addToolButton(tlbMain, "btCfg", 11, QStringLiteral("Настройки..."));
    controls::onClick(btCfg, [this] { btCfgClick(); });
    // The expanding spacer pushes the update icon to the right end of the tool bar.
    auto* spacer = new QWidget(tlbMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbMain->addWidget(spacer);
    imgUpdAvl = new QLabel(tlbMain);
    imgUpdAvl->setObjectName(QStringLiteral("imgUpdAvl"));
    imgUpdAvl->setFixedSize(16, 22);
    imgUpdAvl->setAlignment(Qt::AlignCenter);
    imgUpdAvl->setCursor(Qt::PointingHandCursor);
    imgUpdAvl->setToolTip(QStringLiteral("Доступно обновление программы..."));
    imgUpdAvl->setPixmap(core::ResourceIcon(QStringLiteral("update")).pixmap(16, 16));
    // A QLabel has no click signal, so its clicks are caught in eventFilter.
    imgUpdAvl->installEventFilter(this);
    // A widget added to a tool bar is shown and hidden through the returned action, so
    // setUpdateAvailable and updateIconShown work on imgUpdAvlAction, not on the label.
    imgUpdAvlAction = tlbMain->addWidget(imgUpdAvl);
    imgUpdAvlAction->setVisible(false);
}

void TfrmMain::setUpdateAvailable(bool available) {
    imgUpdAvlAction->setVisible(available);
}

bool TfrmMain::updateIconShown() const {
    return imgUpdAvlAction->isVisible();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgUpdAvl && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit updatePageRequested();
    // The click is not consumed: every event still goes on to the base filter.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::btPrnClick() {
    // Pending edits of the order and its lines are saved first, staying on the page.
    tsDtls->btDtlsOKClick(nullptr);
    // With no dialog set, the edits are still saved but nothing is shown.
    if (m_printDialog) m_printDialog->exec();
}

void TfrmMain::btCfgClick() {
    frmCfg->exec();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The base handler leaves the event accepted unless something rejects it; closed is emitted
    // only for an accepted close.
    if (event->isAccepted()) emit closed();
}

} // namespace mainwindow
