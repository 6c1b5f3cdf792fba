// How the details page is laid out: the header's four group boxes, the tabs with the line grids, the
// sketch panel and the buttons.
#include "detailspage.h"

#include "bandscrollarea.h"
#include "controls/formhelpers.h"
#include "gramsbalance.h"
#include "linesgrid.h"
#include "moneytab.h"
#include "sketchimage.h"

#include "controls/dbedit.h"
#include "controls/dblookupcombobox.h"
#include "controls/dbmemo.h"
#include "controls/orveldbdateedit.h"
#include "controls/orveldblookupedit.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header band's height as handed to TBandScrollArea, which raises it when the band's content
// needs more.
constexpr int InfoHeight = 140;
// The starting width of the tabs pane; buildTabs gives the sketch pane what is left of 1284: 1284
// - 978 - 5 = 301.
constexpr int TabsWidth = 978;
constexpr int SplitterWidth = 5;
// With the button row's top and bottom margins of 6, this leaves 42 - 12 = 30, which is exactly
// the buttons' fixed height.
constexpr int ButtonsHeight = 42;
// The fixed width of every field in the document group's second column, the service combo
// included.
constexpr int DocFieldWidth = 103;
// The most each customer edit grows to; ClientFieldMinWidth is the least.
constexpr int ClientFieldWidth = 260;
// The least the customer fields, the notes and the sketch get on a small screen: a name or a few words
// of a note still show.
constexpr int ClientFieldMinWidth = 180;
constexpr int NotesMinWidth = 150;
constexpr int SketchMinWidth = 150;

// A right-aligned caption for a field row. A null name leaves the object name unset, and plain
// text keeps a caption from being read as rich text.
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A group of the header: as wide as `width` when the window has the room, narrower down to what its
// fields need when it has not (0: no limit).
QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, int width) {
    auto* gb = new QGroupBox(title, parent);
    gb->setObjectName(QString::fromLatin1(name));
    // Only a positive width caps the box; the document and notes groups pass 0 and keep Qt's
    // default maximum.
    if (width > 0) gb->setMaximumWidth(width);
    return gb;
}

// The grid shared by the document and info groups, with tight margins so four rows fit the
// header's height.
QGridLayout* fieldGrid(QGroupBox* gb) {
    auto* grid = new QGridLayout(gb);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    return grid;
}

// Binds the combo both ways: the rows come from `list`, which shows `shown` and stores `key`, and
// the stored key goes into `field` of `order`. For example, lcbServ shows Nm of a dsServTp row and
// writes its ServTpID into the order's ServTp.
controls::TDBLookupComboBox* lookupCombo(QWidget* parent, const char* name, db::DataSource* order,
                                         db::DataSource* list, const char* field, const char* key,
                                         const char* shown) {
    auto* lcb = new controls::TDBLookupComboBox(parent);
    lcb->setObjectName(QString::fromLatin1(name));
    lcb->setListSource(list);
    lcb->setKeyField(QString::fromLatin1(key));
    lcb->setListField(QString::fromLatin1(shown));
    lcb->setDataSource(order);
    lcb->setDataField(QString::fromLatin1(field));
    // A long name in the book does not widen the header: the box gives way down to a dozen letters.
    lcb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lcb->setMinimumContentsLength(12);
    return lcb;
}

// A plain text edit bound to one field of the order list.
controls::TDBEdit* dbEdit(QWidget* parent, const char* name, db::DataSource* order, const char* field) {
    auto* e = new controls::TDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataSource(order);
    e->setDataField(QString::fromLatin1(field));
    return e;
}

// A date edit bound to one field of the order list; the issue date edit also gets an accept check
// in the page's constructor.
controls::TOrvelDBDateEdit* dbDateEdit(QWidget* parent, const char* name, db::DataSource* order,
                                       const char* field) {
    auto* e = new controls::TOrvelDBDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataSource(order);
    e->setDataField(QString::fromLatin1(field));
    return e;
}

// A lookup edit over the customer book: it looks customers up by ClntID and shows the `shown`
// column. Its width stays between 180 and 260.
controls::TOrvelDBLookupEdit* clientEdit(QWidget* parent, const char* name, db::DataSource* customers,
                                         const char* shown) {
    auto* e = new controls::TOrvelDBLookupEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLookupSource(customers);
    e->setLookupField(QStringLiteral("ClntID"));
    e->setLookupDisplay(QString::fromLatin1(shown));
    e->setButtonWidth(14);
    e->setMinimumWidth(ClientFieldMinWidth);
    e->setMaximumWidth(ClientFieldWidth);
    // Expanding across means the client group's spare width goes to the edits up to their maximum;
    // the vertical policy stays as the control had it.
    e->setSizePolicy(QSizePolicy::Expanding, e->sizePolicy().verticalPolicy());
    return e;
}

// The tool bar above a lines grid, with 16×16 icons like the page's other tool bars.
QToolBar* linesToolBar(QWidget* parent, const char* name) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    return bar;
}

// A lines grid on one of the order's line sources; the caller sets its columns.
mainwindow::TLinesGrid* linesGrid(QWidget* parent, const char* name, db::DataSource* source) {
    auto* grid = new mainwindow::TLinesGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    return grid;
}

// A fixed 75×30 push button with the style's standard icon. With autoDefault off, the button takes
// no part in default-button handling and no room is kept around it for a default frame.
QPushButton* bitButton(QWidget* parent, const char* name, const QString& caption,
                       QStyle::StandardPixmap glyph) {
    auto* b = new QPushButton(parent->style()->standardIcon(glyph), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(75, 30);
    b->setAutoDefault(false);
    return b;
}

} // namespace

namespace mainwindow {

// The panel is made without a parent because the band scroll area takes it over through setWidget.
// It must exist before the group builders run, since each of them parents its group to it.
void TDetailsPage::buildHeader() {
    pnlDtlsInfo = new QWidget;
    pnlDtlsInfo->setObjectName(QStringLiteral("pnlDtlsInfo"));
    auto* row = new QHBoxLayout(pnlDtlsInfo);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // Every group grows up to its own width, the notes take the rest; on a narrow window all of them
    // give way down to what their fields need, and then the header scrolls.
    row->addWidget(buildDocGroup());
    row->addWidget(buildClientGroup(), 1);
    row->addWidget(buildInfoGroup(), 1);
    row->addWidget(buildNotesGroup(), 1);
    // The band fixes its height at InfoHeight or the panel's minimum height hint, whichever is
    // larger, and scrolls sideways below the panel's minimum width.
    scbDtlsInfo = new TBandScrollArea(pnlDtlsInfo, InfoHeight, this);
    scbDtlsInfo->setObjectName(QStringLiteral("scbDtlsInfo"));
}

// Four label and field rows: receipt date, receipt number, issue date and service.
QGroupBox* TDetailsPage::buildDocGroup() {
    // As wide as its two-line labels need beside the fields.
    gbDocDtls = groupBox(pnlDtlsInfo, "gbDocDtls", QStringLiteral("Реквизиты"), 0);
    QGridLayout* grid = fieldGrid(gbDocDtls);
    lbDocDt = label(gbDocDtls, "lbDocDt", QStringLiteral("Дата приема заказа\n(оприходования материалов)"));
    dbeDocDt = dbDateEdit(gbDocDtls, "dbeDocDt", &m_dm.orderList.dsLst, "Dt");
    // The receipt date is the day the order was added.
    dbeDocDt->setEnabled(false);
    lbDocN = label(gbDocDtls, "lbDocN", QStringLiteral("Номер квитанции"));
    dbeDocN = dbEdit(gbDocDtls, "dbeDocN", &m_dm.orderList.dsLst, "N");
    lbDocDt1 = label(gbDocDtls, "lbDocDt1", QStringLiteral("Дата выдачи заказа\n(списания материалов)"));
    // The issue date is entered here: the material journal counts the materials handed back by it.
    dbeOutDt = dbDateEdit(gbDocDtls, "dbeOutDt", &m_dm.orderList.dsLst, "ODt");
    lbServ = label(gbDocDtls, "lbServ", QStringLiteral("Услуга:"));
    lcbServ = lookupCombo(gbDocDtls, "lcbServ", &m_dm.orderList.dsLst, &m_dm.books.dsServTp, "ServTp",
                          "ServTpID", "Nm");
    // Each label paired with its field, in the order the rows appear from the top.
    QWidget* rows[][2] = {{lbDocDt, dbeDocDt}, {lbDocN, dbeDocN}, {lbDocDt1, dbeOutDt}, {lbServ, lcbServ}};
    // The two-line labels take what they need; the fields share the narrow rest.
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(rows[r][0], r, 0);
        // The fixed width also overrides the service combo's content-based width.
        rows[r][1]->setFixedWidth(DocFieldWidth);
        grid->addWidget(rows[r][1], r, 1);
    }
    // The label column takes any extra width, so the fields stay at 103.
    grid->setColumnStretch(0, 1);
    return gbDocDtls;
}

QGroupBox* TDetailsPage::buildClientGroup() {
    // At most 365 wide: the button column, the bevel and the three edits of at most 260 each.
    gbClnt = groupBox(pnlDtlsInfo, "gbClnt", QStringLiteral("Клиент"), 365);
    auto* row = new QHBoxLayout(gbClnt);
    row->setContentsMargins(4, 2, 6, 4);
    row->setSpacing(4);
    // The two book buttons stack at the left; the trailing stretch keeps them at the top.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    btClntFromHB = new QToolButton(gbClnt);
    btClntFromHB->setObjectName(QStringLiteral("btClntFromHB"));
    btClntFromHB->setIcon(core::ImgLstIcon(1));
    btClntFromHB->setAutoRaise(true);
    btClntFromHB->setToolTip(QStringLiteral("Взять данные о клиенте из справочника клиентов..."));
    btClntToHB = new QToolButton(gbClnt);
    btClntToHB->setObjectName(QStringLiteral("btClntToHB"));
    btClntToHB->setIcon(core::ImgLstIcon(2));
    btClntToHB->setAutoRaise(true);
    btClntToHB->setToolTip(QStringLiteral("Добавить текущие данные о клиенте в справочник..."));
    controls::onClick(btClntFromHB, [this] { btClntFromHBClick(); });
    controls::onClick(btClntToHB, [this] { btClntToHBClick(); });
    buttons->addWidget(btClntFromHB);
    buttons->addWidget(btClntToHB);
    buttons->addStretch(1);
    row->addLayout(buttons);
    // A sunken vertical line between the buttons and the fields.
    auto* bevel = new QFrame(gbClnt);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    row->addWidget(bevel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // All three edits look up the same customer book, each showing a different column;
    // clientEdits() pairs them with the order fields.
    dbleClntNm = clientEdit(gbClnt, "dbleClntNm", &m_dm.books.dsClnt, "Nm");
    dbleClntAdr = clientEdit(gbClnt, "dbleClntAdr", &m_dm.books.dsClnt, "Adr");
    dbleClntTel = clientEdit(gbClnt, "dbleClntTel", &m_dm.books.dsClnt, "Tel");
    const std::pair<const char*, controls::TOrvelDBLookupEdit*> fields[] = {
        {"ФИО:", dbleClntNm}, {"Адрес:", dbleClntAdr}, {"Тел.:", dbleClntTel}};
    int r = 0;
    for (const auto& [caption, edit] : fields) {
        // The captions are UTF-8 literals, hence fromUtf8; no object name is needed for them.
        grid->addWidget(label(gbClnt, nullptr, QString::fromUtf8(caption)), r, 0);
        // r counts rows 0 to 2 and ends at 3, the empty row stretched below.
        grid->addWidget(edit, r++, 1);
    }
    // The stretch on the row after the last edit keeps the edits at the top when the group is
    // taller than they need.
    grid->setRowStretch(r, 1);
    row->addLayout(grid, 1);
    return gbClnt;
}

QGroupBox* TDetailsPage::buildInfoGroup() {
    // At most 317 wide; the combos give way down to their dozen-letter minimum.
    gbInfo = groupBox(pnlDtlsInfo, "gbInfo", QStringLiteral("Сведения"), 317);
    QGridLayout* grid = fieldGrid(gbInfo);
    // Each combo stores a book key in the order list; lcbDocSts, for example, writes StsID into
    // LSts and shows StsNm.
    lcbDocSts =
        lookupCombo(gbInfo, "lcbDocSts", &m_dm.orderList.dsLst, &m_dm.books.dsSts, "LSts", "StsID", "StsNm");
    lcbBrnd =
        lookupCombo(gbInfo, "lcbBrnd", &m_dm.orderList.dsLst, &m_dm.books.dsBrnd, "Brnd", "BrndID", "BrndNm");
    lcbTp = lookupCombo(gbInfo, "lcbTp", &m_dm.orderList.dsLst, &m_dm.books.dsDvcTp, "DvcTp", "DvcTpID",
                        "DvcTpNm");
    dbeDvcNm = dbEdit(gbInfo, "dbeDvcNm", &m_dm.orderList.dsLst, "DvcNm");
    const std::pair<const char*, QWidget*> fields[] = {
        {"Статус:", lcbDocSts}, {"Изготовитель:", lcbBrnd}, {"Тип:", lcbTp}, {"Наименование:", dbeDvcNm}};
    int r = 0;
    for (const auto& [caption, control] : fields) {
        grid->addWidget(label(gbInfo, nullptr, QString::fromUtf8(caption)), r, 0);
        grid->addWidget(control, r++, 1);
    }
    // The field column takes the extra width, and the labels keep their hints.
    grid->setColumnStretch(1, 1);
    return gbInfo;
}

QGroupBox* TDetailsPage::buildNotesGroup() {
    // Uncapped and with stretch 1, the notes take what the other groups leave.
    gbNts = groupBox(pnlDtlsInfo, "gbNts", QStringLiteral("Примечания"), 0);
    auto* box = new QVBoxLayout(gbNts);
    box->setContentsMargins(4, 2, 4, 4);
    dbmNts = new controls::TDBMemo(gbNts);
    dbmNts->setObjectName(QStringLiteral("dbmNts"));
    // No frame of its own: the group box already frames it.
    dbmNts->setFrameShape(QFrame::NoFrame);
    // Notes are read at a glance: long lines wrap at the box's width (a long word too).
    dbmNts->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    dbmNts->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    dbmNts->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the vertical bar always present, the wrap width does not change when the text starts to
    // overflow.
    dbmNts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbmNts->setDataSource(&m_dm.orderList.dsLst);
    dbmNts->setDataField(QStringLiteral("Nts"));
    dbmNts->setMinimumWidth(NotesMinWidth);
    box->addWidget(dbmNts);
    return gbNts;
}

// A splitter with the tab widget on the left and the sketch panel on the right fills the space
// between the header and the buttons.
void TDetailsPage::buildTabs() {
    pnlDtlsPC = new QWidget(this);
    pnlDtlsPC->setObjectName(QStringLiteral("pnlDtlsPC"));
    auto* box = new QHBoxLayout(pnlDtlsPC);
    box->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Horizontal, pnlDtlsPC);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(SplitterWidth);
    // Neither pane can be dragged shut; the sketch panel keeps at least its 150 minimum.
    splitter->setChildrenCollapsible(false);

    pcDtls = new QTabWidget(splitter);
    pcDtls->setObjectName(QStringLiteral("pcDtls"));
    // The tab builders parent their pages to pcDtls, so pcDtls must exist first. The addTab order
    // makes the materials tab 0, works 1 and money 2.
    tsDtlsTMC = buildMaterialsTab();
    tsWrkTMC = buildWorksTab();
    tsDtlsMny = new TMoneyTab(m_dm, pcDtls);
    pcDtls->addTab(tsDtlsTMC, core::ImgLstIcon(8), QStringLiteral("Материалы"));
    pcDtls->addTab(tsWrkTMC, core::ImgLstIcon(9), QStringLiteral("Работы"));
    pcDtls->addTab(tsDtlsMny, core::ImgLstIcon(TMoneyTab::Image), TMoneyTab::caption());
    splitter->addWidget(pcDtls);
    // The sketch panel is parented to the splitter, so the splitter must exist before this call.
    buildSketchPanel();
    splitter->addWidget(pnlSkth);
    // When the window is resized, the sketch pane takes the change and the tabs keep their width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // 978 for the tabs and 301 for the sketch; when the splitter's real width differs, the sizes
    // are scaled in that proportion.
    splitter->setSizes({TabsWidth, 1284 - TabsWidth - SplitterWidth});
    box->addWidget(splitter);
}

QWidget* TDetailsPage::buildMaterialsTab() {
    // Assigned here and again by the caller, both times with the same pointer.
    tsDtlsTMC = new QWidget(pcDtls);
    tsDtlsTMC->setObjectName(QStringLiteral("tsDtlsTMC"));
    auto* box = new QVBoxLayout(tsDtlsTMC);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    tlbTMC = linesToolBar(tsDtlsTMC, "tlbTMC");
    btAddTMC = controls::addToolButton(tlbTMC, "btAddTMC", 2, QString());
    btEdtTMC = controls::addToolButton(tlbTMC, "btEdtTMC", 3, QString());
    btDelTMC = controls::addToolButton(tlbTMC, "btDelTMC", 4, QString());
    tlbTMC->addSeparator();
    controls::onClick(btAddTMC, [this] { btAddTMCClick(); });
    controls::onClick(btEdtTMC, [this] { btEdtTMCClick(); });
    controls::onClick(btDelTMC, [this] { btDelTMCClick(); });
    box->addWidget(tlbTMC);

    // The grid on the order's material movement lines.
    dbgTMC = linesGrid(tsDtlsTMC, "dbgTMC", &m_dm.order.dsDvc_TMCMv);
    // Titles wider than their columns are broken into lines, so that they can be read whole.
    const QString in = QStringLiteral("Оприходовано (получено)|");
    const QString out = QStringLiteral("Списано (выдано)|");
    const QString unit = QStringLiteral("В ед. изм.\nматериала|");
    const QString grams = QStringLiteral("В граммах|");
    // clcUntNm appears twice, once under the received part and once under the issued part.
    dbgTMC->setColumns({
        {QStringLiteral("clcFullTMCNm"), QStringLiteral("Наименование"), 220},
        {QStringLiteral("Nts"), QStringLiteral("Описание ценностей\nи дефектов"), 150},
        {QStringLiteral("IQnt"), in + unit + QStringLiteral("Кол-во"), 45},
        {QStringLiteral("clcUntNm"), in + unit + QStringLiteral("Ед.изм."), 45},
        {QStringLiteral("IBQnt"), in + grams + QStringLiteral("Всего"), 70},
        {QStringLiteral("Loss"), out + QStringLiteral("Потери\n(%)"), 50},
        {QStringLiteral("Qnt"), out + unit + QStringLiteral("Кол-во"), 45},
        {QStringLiteral("clcUntNm"), out + unit + QStringLiteral("Ед.изм."), 45},
        {QStringLiteral("BQnt"), out + grams + QStringLiteral("Всего"), 70},
        {QStringLiteral("InArt"), out + grams + QStringLiteral("В том числе|В изделии"), 70},
        {QStringLiteral("clcRmd"), out + grams + QStringLiteral("В том числе|Остатки"), 60},
        {QStringLiteral("clcLoss"), out + grams + QStringLiteral("В том числе|Потери"), 55},
    });
    // By index from 0, the greyed columns are the two clcUntNm columns (3 and 7), clcRmd (10) and
    // clcLoss (11). Any change to the column list must move these indexes with it.
    for (int grey : {3, 7, 10, 11})
        dbgTMC->setColumnGrey(grey);
    // Column 0 carries the edit button and also takes the grid's spare width.
    dbgTMC->setEditButtonColumn(0);
    dbgTMC->setFillColumn(0);
    // Kept in m_subscriptions, so the listener lasts as long as the page.
    m_subscriptions.push_back(dbgTMC->OnEditButtonClick.subscribe([this] { dbgTMCEditButtonClick(); }));
    // Tab moves between the cells of the materials grid; the works grid leaves this off.
    dbgTMC->setTabKeyNavigation(true);
    // The titles of several levels stay grouped: the columns keep their places.
    dbgTMC->horizontalHeader()->setSectionsMovable(false);
    box->addWidget(dbgTMC);
    // The grams balance sits under the grid, on the same line source and grid.
    box->addWidget(new TGramsBalance(m_dm.order.dsDvc_TMCMv, dbgTMC, tsDtlsTMC));
    return tsDtlsTMC;
}

QWidget* TDetailsPage::buildWorksTab() {
    tsWrkTMC = new QWidget(pcDtls);
    tsWrkTMC->setObjectName(QStringLiteral("tsWrkTMC"));
    auto* box = new QVBoxLayout(tsWrkTMC);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    tlbWrk = linesToolBar(tsWrkTMC, "tlbWrk");
    btAddTMCWrk = controls::addToolButton(tlbWrk, "btAddTMCWrk", 2, QString());
    btEdtTMCWrk = controls::addToolButton(tlbWrk, "btEdtTMCWrk", 3, QString());
    btDelTMCWrk = controls::addToolButton(tlbWrk, "btDelTMCWrk", 4, QString());
    controls::onClick(btAddTMCWrk, [this] { btAddTMCWrkClick(); });
    controls::onClick(btEdtTMCWrk, [this] { btEdtTMCWrkClick(); });
    controls::onClick(btDelTMCWrk, [this] { btDelTMCWrkClick(); });
    box->addWidget(tlbWrk);

    // The grid on the order's work lines; luWrk in column 0 carries the edit button.
    dbgWrk = linesGrid(tsWrkTMC, "dbgWrk", &m_dm.order.dsDvc_Wrk);
    dbgWrk->setColumns({
        {QStringLiteral("luWrk"), QStringLiteral("Наименование"), 400},
        {QStringLiteral("Cntnt"), QStringLiteral("Проба"), 80},
        {QStringLiteral("Qnt"), QStringLiteral("Кол-во"), 50},
        {QStringLiteral("Prc"), QStringLiteral("Цена"), 70},
        {QStringLiteral("clcAmnt"), QStringLiteral("Сумма"), 100},
        {QStringLiteral("Foto"), QStringLiteral("Эскиз"), 50},
        {QStringLiteral("Nts"), QStringLiteral("Примечания"), 170},
    });
    dbgWrk->setEditButtonColumn(0);
    dbgWrk->setFillColumn(0);
    m_subscriptions.push_back(dbgWrk->OnEditButtonClick.subscribe([this] { dbgWrkEditButtonClick(); }));
    dbgWrk->setTabKeyNavigation(false);
    // The works titles have a single level, so their columns may be dragged into another order.
    dbgWrk->horizontalHeader()->setSectionsMovable(true);
    box->addWidget(dbgWrk);
    return tsWrkTMC;
}

void TDetailsPage::buildSketchPanel() {
    // Parented to the splitter here and added to it by buildTabs right after this call.
    pnlSkth = new QFrame(splitter);
    pnlSkth->setObjectName(QStringLiteral("pnlSkth"));
    pnlSkth->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlSkth->setLineWidth(1);
    pnlSkth->setMinimumWidth(SketchMinWidth);
    auto* box = new QVBoxLayout(pnlSkth);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    lbSkth = new QLabel(QStringLiteral("Эскиз"), pnlSkth);
    lbSkth->setObjectName(QStringLiteral("lbSkth"));
    lbSkth->setAlignment(Qt::AlignCenter);
    box->addWidget(lbSkth);
    imgSkth = new TSketchImage(pnlSkth);
    imgSkth->setObjectName(QStringLiteral("imgSkth"));
    // Stretch 1 gives the image all the height below the caption.
    box->addWidget(imgSkth, 1);
}

void TDetailsPage::buildButtons() {
    pnlDtlsBtns = new QWidget(this);
    pnlDtlsBtns->setObjectName(QStringLiteral("pnlDtlsBtns"));
    pnlDtlsBtns->setFixedHeight(ButtonsHeight);
    auto* row = new QHBoxLayout(pnlDtlsBtns);
    row->setContentsMargins(8, 6, 8, 6);
    // The leading stretch pushes both buttons to the right edge.
    row->addStretch(1);
    btDtlsOK = bitButton(pnlDtlsBtns, "btDtlsOK", QStringLiteral("OK"), QStyle::SP_DialogOkButton);
    btDtlsCancel =
        bitButton(pnlDtlsBtns, "btDtlsCancel", QStringLiteral("Отмена"), QStyle::SP_DialogCancelButton);
    row->addWidget(btDtlsOK, 0, Qt::AlignTop);
    row->addWidget(btDtlsCancel, 0, Qt::AlignTop);
    // OK passes itself as the sender, so btDtlsOKClick also emits listRequested; leaving the page
    // passes null and stays.
    connect(btDtlsOK, &QPushButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btDtlsOKClick(btDtlsOK); }); });
    connect(btDtlsCancel, &QPushButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btDtlsCancelClick(); }); });
}

} // namespace mainwindow
