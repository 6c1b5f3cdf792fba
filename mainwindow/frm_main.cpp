#include "frm_main.h"

#include "app/dialogs.h"
#include "app/imagelist.h"
#include "controls/dbgrid.h"
#include "data/datetimeformat.h"
#include "data/dm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMain* frmMain = nullptr;

namespace {

QToolButton* toolButton(QToolBar* bar, const char* name, int image, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ImgLstIcon(image));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Gemvora"));
    resize(1284, 712);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    buildMainToolBar();

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsLst = new QWidget(pcMain);
    tsLst->setObjectName(QStringLiteral("tsLst"));
    tsDtls = new QWidget(pcMain);
    tsDtls->setObjectName(QStringLiteral("tsDtls"));
    tsCsh = new QWidget(pcMain);
    tsCsh->setObjectName(QStringLiteral("tsCsh"));
    pcMain->addTab(tsLst, ImgLstIcon(6), QStringLiteral("Список"));
    pcMain->addTab(tsDtls, ImgLstIcon(7), QStringLiteral("Подробно"));
    pcMain->addTab(tsCsh, ImgLstIcon(15), QStringLiteral("Касса"));
    setCentralWidget(pcMain);

    buildListPage();
    FormCreate();
}

void TfrmMain::buildMainToolBar() {
    tlbMain = new QToolBar(this);
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tlbMain);
    tbHB = toolButton(tlbMain, "tbHB", 0, QStringLiteral("Справочники..."));
    tlbMain->addSeparator();
    btPrn = toolButton(tlbMain, "btPrn", 5, QStringLiteral("Печать..."));
    connect(btPrn, &QToolButton::clicked, this, &TfrmMain::btPrnClick);
    tlbMain->addSeparator();
    btAppInfo = toolButton(tlbMain, "btAppInfo", 10, QStringLiteral("О программе..."));
    tlbMain->addSeparator();
    btCfg = toolButton(tlbMain, "btCfg", 11, QStringLiteral("Настройки..."));
    auto* spacer = new QWidget(tlbMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbMain->addWidget(spacer);
    imgUpdAvl = new QLabel(tlbMain);
    imgUpdAvl->setObjectName(QStringLiteral("imgUpdAvl"));
    imgUpdAvl->setFixedSize(16, 22);
    imgUpdAvl->setAlignment(Qt::AlignCenter);
    imgUpdAvl->setCursor(Qt::PointingHandCursor);
    imgUpdAvl->setToolTip(QStringLiteral("Доступно обновление программы..."));
    imgUpdAvl->setPixmap(ResourceIcon(QStringLiteral("about")).pixmap(16, 16));
    tlbMain->addWidget(imgUpdAvl)->setVisible(false);
}

void TfrmMain::buildListPage() {
    auto* layout = new QVBoxLayout(tsLst);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbLst = new QToolBar(tsLst);
    tlbLst->setObjectName(QStringLiteral("tlbLst"));
    tlbLst->setIconSize(QSize(16, 16));
    tbLstAdd = toolButton(tlbLst, "tbLstAdd", 2, QStringLiteral("Новая строка..."));
    tbLstEdt = toolButton(tlbLst, "tbLstEdt", 3, QStringLiteral("Изменить выделенную строку..."));
    tbLstDel = toolButton(tlbLst, "tbLstDel", 4, QStringLiteral("Удалить выделенную строку..."));
    tlbLst->addSeparator();
    connect(tbLstAdd, &QToolButton::clicked, this, &TfrmMain::tbLstAddClick);
    connect(tbLstEdt, &QToolButton::clicked, this, &TfrmMain::tbLstEdtClick);
    connect(tbLstDel, &QToolButton::clicked, this, &TfrmMain::tbLstDelClick);
    layout->addWidget(tlbLst);

    dbgLst = new TDBGrid(tsLst);
    dbgLst->setObjectName(QStringLiteral("dbgLst"));
    dbgLst->setReadOnly(true);
    dbgLst->setDataSource(&data::DM->dsLst);
    dbgLst->setColumns({
        {QStringLiteral("Dt"), QStringLiteral("Принят"), 70},
        {QStringLiteral("ODt"), QStringLiteral("Выдан"), 70},
        {QStringLiteral("N"), QStringLiteral("№"), 70},
        {QStringLiteral("luDvcTp"), QStringLiteral("Тип"), 100},
        {QStringLiteral("luBrnd"), QStringLiteral("Изготовитель"), 100},
        {QStringLiteral("DvcNm"), QStringLiteral("Наименование"), 150},
        {QStringLiteral("luServTp"), QStringLiteral("Услуга"), 120},
        {QStringLiteral("ClntNm"), QStringLiteral("Клиент"), 250},
        {QStringLiteral("ClntTel"), QStringLiteral("Тел."), 110},
        {QStringLiteral("luSts"), QStringLiteral("Статус"), 100},
    });
    connect(dbgLst, &TDBGrid::rowDoubleClicked, this, &TfrmMain::dbgLstDblClick);
    layout->addWidget(dbgLst);
}

void TfrmMain::FormCreate() {
    pcMain->setCurrentWidget(tsLst);
}

void TfrmMain::tbLstAddClick() {
    data::Dataset& lst = data::DM->qrLst;
    lst.insert();
    lst.field(QStringLiteral("Dt")).setValue(data::todayDateTime());
    lst.field(QStringLiteral("LSts")).setValue(1);
    tbLstEdtClick();
}

void TfrmMain::tbLstEdtClick() {
    if (!data::DM->qrLst.isEmpty()) pcMain->setCurrentWidget(tsDtls);
}

void TfrmMain::tbLstDelClick() {
    data::Dataset& lst = data::DM->qrLst;
    if (lst.isEmpty()) return;
    if (ui::Dialogs::confirm(QStringLiteral("Удалить строку?"))) lst.remove();
}

void TfrmMain::btPrnClick() {
    // Pending edits of the order are saved first; the print dialog comes with the reports.
    data::PostIfEditing(data::DM->qrLst);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) emit closed();
}
