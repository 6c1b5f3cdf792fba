// The tree reference-book window: its form and one showing from start to end. The folder tree is in
// frm_treehb_tree.cpp, the grid and the elements in frm_treehb_grid.cpp.
#include "frm_treehb.h"

#include "treefindcombo.h"
#include "treefolderview.h"
#include "treegridrules.h"
#include "treehbgrid.h"

#include "controls/formhelpers.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/treereferencebook.h"
#include "db/dberror.h"
#include "pictures/fram_dbimg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Starting and minimum widths of the folder tree and picture panel. At construction the window is
// 1100 wide, so buildPanels gives the tree 150 and the rest 950, and the picture splitter 1100 -
// 150 - 200 = 750 for the grid and 200 for the picture.
constexpr int TreeWidth = 150;
constexpr int FotoWidth = 200;
constexpr int SplitterWidth = 5;
// Fixed height of the OK/Cancel strip, which openBook shows only in selection mode.
constexpr int ButtonPanelHeight = 42;

} // namespace

namespace books {

TfrmTreeHB::TfrmTreeHB(const core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs) {
    // The dialog service is handed to the window before any child control is built.
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmTreeHB"));
    setWindowTitle(QStringLiteral("Справочник"));
    // The size must be set before buildForm, because buildPanels reads width() to split the two
    // splitters.
    resize(1100, 487);
    // Both data sources start without a dataset. openBook binds dsrc to the shown dataset, and
    // closeBook unbinds both at the end of every showing.
    dsrc = new db::DataSource(nullptr, this);
    dsrc->setObjectName(QStringLiteral("dsrc"));
    ds_lcb = new db::DataSource(nullptr, this);
    ds_lcb->setObjectName(QStringLiteral("ds_lcb"));
    buildForm();
}

TfrmTreeHB::~TfrmTreeHB() = default;

QString TfrmTreeHB::dragFormat() {
    // The MIME type under which the grid's OnStartDrag packs the dragged row's key for a drop on
    // the folder tree.
    return QStringLiteral("application/x-gmv-treehb-row");
}

// ---------------------------------------------------------------- form

void TfrmTreeHB::buildForm() {
    // The order matters: buildMenus connects the tree's context-menu request, so tv, created in
    // buildPanels, must already exist.
    buildToolBars();
    buildPanels();
    buildMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    layout->addWidget(tbColsSel);
    // Only the splitter gets a stretch factor, so all spare height goes to the tree, grid and
    // picture, and the toolbars and button strip keep their height.
    layout->addWidget(spltrTree, 1);
    layout->addWidget(pnlBtn);
}

void TfrmTreeHB::buildToolBars() {
    tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    btAdd = controls::addToolButton(tb, "btAdd", core::ImgLstIcon(2),
                                    QStringLiteral("Добавить элемент в текущую папку"));
    btDel = controls::addToolButton(tb, "btDel", core::ImgLstIcon(4),
                                    QStringLiteral("Удалить текущий элемент справочника..."));
    tb->addSeparator();
    btShowTV = controls::addToolButton(tb, "btShowTV", core::TreeImgIcon(5),
                                       QStringLiteral("Показать/скрыть дерево папок"));
    // The tree toggle starts checked and is never reset by openBook, so its state carries over
    // between showings through applyShowStates.
    btShowTV->setCheckable(true);
    btShowTV->setChecked(true);
    tb->addSeparator();
    btUp =
        controls::addToolButton(tb, "btUp", style()->standardIcon(QStyle::SP_FileDialogToParent), QString());
    tb->addSeparator();

    // The quick-search group sits inside the toolbar; openBook hides it and shows it again only
    // when pmFind has search entries.
    pnlFind = new QWidget(tb);
    pnlFind->setObjectName(QStringLiteral("pnlFind"));
    auto* find = new QHBoxLayout(pnlFind);
    find->setContentsMargins(4, 0, 4, 0);
    find->setSpacing(0);
    lbFind = new QLabel(QStringLiteral("Быстрый поиск по"), pnlFind);
    lbFind->setObjectName(QStringLiteral("lbFind"));
    QFont link = lbFind->font();
    link.setUnderline(true);
    lbFind->setFont(link);
    lbFind->setStyleSheet(QStringLiteral("color: palette(link);"));
    lbFind->setCursor(Qt::PointingHandCursor);
    // The underlined label acts as a link: eventFilter turns its left-button release into
    // lbFindClick.
    lbFind->installEventFilter(this);
    lbFind1 = new QLabel(QStringLiteral(" : "), pnlFind);
    lbFind1->setObjectName(QStringLiteral("lbFind1"));
    lcbFind = new TTreeFindCombo(pnlFind);
    lcbFind->setObjectName(QStringLiteral("lcbFind"));
    lcbFind->setFixedWidth(370);
    find->addWidget(lbFind);
    find->addWidget(lbFind1);
    find->addWidget(lcbFind);
    tb->addWidget(pnlFind);

    btShowFoto =
        controls::addToolButton(tb, "btShowFoto", style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                QStringLiteral("Показать/скрыть фото"));
    btShowFoto->setCheckable(true);
    // Starting state only; openBook sets this toggle again on each showing from whether the book
    // has a picture folder.
    btShowFoto->setChecked(true);

    tbColsSel = new QToolBar(this);
    tbColsSel->setObjectName(QStringLiteral("tbColsSel"));
    // The caption and the check boxes share one strip; the boxes are placed after the caption's text.
    pnlDbgCols = new QWidget(tbColsSel);
    pnlDbgCols->setObjectName(QStringLiteral("pnlDbgCols"));
    pnlDbgCols->setFixedHeight(22);
    pnlDbgCols->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lbDbgColCapt = new QLabel(QStringLiteral("Колонки: "), pnlDbgCols);
    lbDbgColCapt->setObjectName(QStringLiteral("lbDbgColCapt"));
    // The caption is placed by absolute geometry, not by a layout, and covers x from 4 to 57 of
    // the strip.
    lbDbgColCapt->setGeometry(4, 0, 53, 22);
    tbColsSel->addWidget(pnlDbgCols);

    connect(btAdd, &QToolButton::clicked, this, controls::guarded(this, [this] { btAddClick(); }));
    connect(btDel, &QToolButton::clicked, this, controls::guarded(this, [this] { btDelClick(); }));
    connect(btShowTV, &QToolButton::clicked, this, controls::guarded(this, [this] { btShowTVClick(); }));
    connect(btUp, &QToolButton::clicked, this, controls::guarded(this, [this] { btUpClick(); }));
    connect(btShowFoto, &QToolButton::clicked, this, controls::guarded(this, [this] { btShowFotoClick(); }));
    // m_searchTag is the searched column counted from 1, and 0 means no search column. With tag 2
    // the field looked up is named by m_book.fieldNames.value(1).
    connect(lcbFind, &TTreeFindCombo::keyChosen, this, [this](const QVariant& key) {
        core::reportErrors(this, [&] {
            // m_showing is false between closeBook and the next openBook, and m_ds is nullptr
            // then, so a late signal from the combo must not reach the dataset.
            if (!m_showing) return;
            db::Field* f =
                m_searchTag > 0 ? m_ds->findField(m_book.fieldNames.value(m_searchTag - 1)) : nullptr;
            if (!f) return;
            // A lookup column lists the other table: the grid goes to its first row with the chosen key.
            if (f->kind() == db::FieldKind::Lookup)
                m_ds->locate(f->keyFields, key);
            else
                m_ds->locate(m_book.keyField, key);
        });
    });
    connect(lcbFind, &TTreeFindCombo::closeUp, this,
            controls::guarded(this, [this] { lcbFindClosePopup(); }));
}

void TfrmTreeHB::buildPanels() {
    spltrTree = new QSplitter(Qt::Horizontal, this);
    spltrTree->setObjectName(QStringLiteral("spltrTree"));
    spltrTree->setHandleWidth(SplitterWidth);
    spltrTree->setChildrenCollapsible(false);

    tv = new TTreeFolderView(spltrTree);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setMinimumWidth(TreeWidth);
    tv->setHeaderHidden(true);
    tv->setIndentation(19);
    tv->setRootIsDecorated(true);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The drag-over test returns its answer directly. The drop goes through core::reportErrors, so
    // an error raised while moving rows is reported there and does not leave the drop event.
    tv->OnDragOver = [this](const QMimeData* mime) { return tvDragOver(mime); };
    tv->OnDragDrop = [this](QTreeWidgetItem* target, const QMimeData* mime) {
        core::reportErrors(this, [&] { tvDragDrop(target, mime); });
    };
    tv->OnEdited = [this](QTreeWidgetItem* node, const QString& text) { return tvEdited(node, text); };
    // Every change of the current tree node, including ones made in code, reaches tvChange unless
    // signals are blocked, as closeBook does while clearing.
    connect(tv, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem* previous) {
                core::reportErrors(this, [&] { tvChange(node, previous); });
            });

    spltrFoto = new QSplitter(Qt::Horizontal, spltrTree);
    spltrFoto->setObjectName(QStringLiteral("spltrFoto"));
    spltrFoto->setHandleWidth(SplitterWidth);
    spltrFoto->setChildrenCollapsible(false);

    dbg = new TTreeHBGrid(spltrFoto);
    dbg->setObjectName(QStringLiteral("dbg"));
    // The grid's dialogs and quick filter are enabled through the Rx option flags.
    dbg->setRxOptions(controls::TOrvelRxDBGrid::AllowFindDialog |
                      controls::TOrvelRxDBGrid::AllowColumnsDialog |
                      controls::TOrvelRxDBGrid::AllowQuickFilter);
    dbg->setShowMemoCaption(true);
    dbg->setFocusColor(Qt::red);
    dbg->setDataSource(dsrc);
    // Sections must be clickable for the sectionClicked connection below to fire.
    dbg->horizontalHeader()->setSectionsClickable(true);
    // The subscription is kept in m_gridDrawCell for as long as the window lives, and each cell
    // paint of the grid is passed to dbgDrawColumnCell.
    m_gridDrawCell = dbg->OnDrawColumnCell.subscribe(
        [this](QPainter* p, const QRect& r, int column, const QModelIndex& index) {
            dbgDrawColumnCell(p, r, column, index);
        });
    // No drag starts without a shown dataset, in a read-only book, on an empty dataset or while a
    // row is being edited. Otherwise the payload is the key as decimal text, so key 42 becomes the
    // bytes "42".
    dbg->OnStartDrag = [this]() -> QMimeData* {
        if (!m_ds || !m_editable || m_ds->isEmpty() || m_ds->isEditing()) return nullptr;
        auto* mime = new QMimeData;
        mime->setData(dragFormat(), QByteArray::number(m_ds->field(m_book.keyField).asInteger()));
        return mime;
    };
    connect(dbg, &controls::TDBGrid::rowDoubleClicked, this,
            controls::guarded(this, [this] { dbgDblClick(); }));
    connect(dbg->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { core::reportErrors(this, [&] { dbgTitleClick(column); }); });

    // The framed panel holding the picture frame sits to the right of the grid.
    pnlFoto = new QFrame(spltrFoto);
    pnlFoto->setObjectName(QStringLiteral("pnlFoto"));
    pnlFoto->setFrameShape(QFrame::Box);
    pnlFoto->setFrameShadow(QFrame::Plain);
    pnlFoto->setMinimumWidth(FotoWidth);
    auto* foto = new QVBoxLayout(pnlFoto);
    foto->setContentsMargins(1, 1, 1, 1);
    framImg = new pictures::TframDBImg(pnlFoto);
    framImg->setObjectName(QStringLiteral("framImg"));
    foto->addWidget(framImg);

    spltrFoto->addWidget(dbg);
    spltrFoto->addWidget(pnlFoto);
    // The grid absorbs all width changes of this splitter, and the picture panel keeps its size.
    spltrFoto->setStretchFactor(0, 1);
    spltrFoto->setStretchFactor(1, 0);
    spltrTree->addWidget(tv);
    spltrTree->addWidget(spltrFoto);
    // A wider window gives the folder tree a quarter of the width it gains, so that long folder names are
    // not cut while there is room; the grid takes the rest.
    spltrTree->setStretchFactor(0, 1);
    spltrTree->setStretchFactor(1, 3);
    spltrTree->setSizes({TreeWidth, width() - TreeWidth});
    spltrFoto->setSizes({width() - TreeWidth - FotoWidth, FotoWidth});

    // The OK/Cancel strip is built once and only shown in selection mode.
    pnlBtn = new QWidget(this);
    pnlBtn->setObjectName(QStringLiteral("pnlBtn"));
    pnlBtn->setFixedHeight(ButtonPanelHeight);
    auto* buttons = new QHBoxLayout(pnlBtn);
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addStretch(1);
    btOk = controls::addDialogButton(pnlBtn, "btOk", QStringLiteral("OK"));
    btCancel = controls::addDialogButton(pnlBtn, "btCancel", QStringLiteral("Отмена"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    connect(btOk, &QPushButton::clicked, this, controls::guarded(this, [this] { btOkClick(); }));
    connect(btCancel, &QPushButton::clicked, this, controls::guarded(this, [this] { btCancelClick(); }));
}

void TfrmTreeHB::buildMenus() {
    pmtv = new QMenu(this);
    pmtv->setObjectName(QStringLiteral("pmtv"));
    miNewNode = pmtv->addAction(QStringLiteral("Создать"));
    miNewNode->setObjectName(QStringLiteral("miNewNode"));
    miRenNode = pmtv->addAction(QStringLiteral("Переименовать"));
    miRenNode->setObjectName(QStringLiteral("miRenNode"));
    pmtv->addSeparator();
    miDelNode = pmtv->addAction(QStringLiteral("Удалить..."));
    miDelNode->setObjectName(QStringLiteral("miDelNode"));
    // pmtvPopup runs just before the folder menu opens, so it can adjust the entries for the node
    // under it.
    connect(pmtv, &QMenu::aboutToShow, this, controls::guarded(this, [this] { pmtvPopup(); }));
    connect(miNewNode, &QAction::triggered, this, controls::guarded(this, [this] { miNewNodeClick(); }));
    connect(miRenNode, &QAction::triggered, this, controls::guarded(this, [this] { miRenNodeClick(); }));
    connect(miDelNode, &QAction::triggered, this, controls::guarded(this, [this] { miDelNodeClick(); }));
    // The request position is in the tree's viewport coordinates, so it is mapped from the
    // viewport, not from tv, to place the menu under the cursor.
    connect(tv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmtv->popup(tv->viewport()->mapToGlobal(pos)); });

    // The search menu starts empty; openBook clears it at each showing and shows the search
    // controls only if it has entries once the columns are built.
    pmFind = new QMenu(this);
    pmFind->setObjectName(QStringLiteral("pmFind"));
}

// Only a left-button release on the search label is handled here, and it is consumed by returning
// true. Every other event goes on to QDialog.
bool TfrmTreeHB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbFind && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        core::reportErrors(this, [this] { lbFindClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTreeHB::changeEvent(QEvent* event) {
    // The base class runs first, so the new window state is in place before the picture panel is
    // resized.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        core::reportErrors(this, [this] { FormWindowStateChange(); });
}

void TfrmTreeHB::FormWindowStateChange() {
    // The picture panel goes back to its narrowest; the grid takes the rest.
    const int total = spltrFoto->width() - spltrFoto->handleWidth();
    spltrFoto->setSizes({qMax(total - FotoWidth, 0), FotoWidth});
}

// ---------------------------------------------------------------- one showing

int TfrmTreeHB::ShowTreeHB(db::Dataset& DataSet, const books::TreeBook& Book, int Preselect) {
    // An empty title leaves the window title of the previous showing in place.
    if (!Book.title.isEmpty()) setWindowTitle(Book.title);
    m_selecting = Preselect >= 0;
    // The result starts as "nothing chosen": 0 in selection mode and -1 when browsing. Only a
    // confirmed choice replaces it.
    m_result = m_selecting ? 0 : -1;
    m_book = Book;
    // The dialog runs only if openBook finished without an error. closeBook runs in every case,
    // and it returns at once if openBook failed before m_ds was set.
    const bool opened = core::reportErrors(this, [&] { openBook(DataSet, Preselect); });
    if (opened) exec();
    core::reportErrors(this, [this] { closeBook(); });
    return m_result;
}

void TfrmTreeHB::openBook(db::Dataset& dataSet, int preselect) {
    // The search controls and their label are reset and hidden until pmFind is refilled for this
    // book.
    lbFind->hide();
    lbFind1->hide();
    lcbFind->hide();
    lbFind->setText(QStringLiteral("Быстрый поиск по"));
    m_searchTag = 0;
    pmFind->clear();
    m_editable = m_book.editable;
    // Each showing starts on folder key 0, the top level.
    m_folderKey = 0;

    // Names are checked before anything of the dataset is touched.
    m_tree = std::make_unique<data::TreeReferenceBook>(dataSet, m_book);
    // The class field is checked only when the book has classes.
    QStringList roles{m_book.keyField, m_book.parentField, m_book.nameField, m_book.folderField};
    if (m_book.hasClass()) roles << m_book.classField;
    for (const QString& name : roles)
        dataSet.field(name);
    m_tree->open();

    // m_ds is set only after the name checks and m_tree->open() have passed, so a failure before
    // this leaves nothing for closeBook to undo.
    m_ds = &dataSet;
    // The dataset's own filter text and state are kept here, and closeBook puts them back.
    m_savedFilterText = dataSet.filterText();
    m_savedFiltered = dataSet.filtered();
    // The rules are installed and m_showing set before the tree is built, because building the
    // tree and binding dsrc can already run the rules and the search handler.
    installRules();
    m_showing = true;

    buildTree();
    dsrc->setDataSet(m_ds);
    // When the field and caption lists differ in length, buildColumns is skipped.
    if (m_book.fieldNames.size() == m_book.captions.size()) buildColumns(m_book.fieldNames, m_book.captions);
    positionOn(preselect);
    buildColumnCheckBoxes();
    colourSortedColumn();
    if (!pmFind->actions().isEmpty()) {
        lbFind->show();
        lbFind1->show();
        lcbFind->show();
        // The quick search starts on the first column, tag 1.
        pmFindItemClick(1);
    }

    pnlBtn->setVisible(m_selecting);
    // Adding and deleting, the folder menu entries, grid editing and the picture buttons all
    // follow the book's editable flag.
    for (QWidget* w : {static_cast<QWidget*>(btAdd), static_cast<QWidget*>(btDel)})
        w->setEnabled(m_editable);
    for (QAction* a : {miNewNode, miRenNode, miDelNode})
        a->setEnabled(m_editable);
    dbg->setReadOnly(!m_editable);
    if (m_editable)
        dbg->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    pictureSetEditable(m_editable);

    // A book without a picture folder gets the picture toggle disabled and unchecked, so
    // applyShowStates hides the panel.
    btShowFoto->setEnabled(!m_book.pictureFolder.isEmpty());
    btShowFoto->setChecked(!m_book.pictureFolder.isEmpty());
    if (!m_book.pictureFolder.isEmpty()) pictureAttach(m_book.pictureFolder);
    // Runs after btShowFoto has its state for this book, so the panels match the toggles.
    applyShowStates();
    dbg->setFocus();
}

void TfrmTreeHB::installRules() {
    // The hooks let the rules read the current folder and grid field and call back into the
    // window. After an insert the grid selects column 1, and while the quick-search list is open
    // the picture frame is paused during scrolling.
    books::TreeGridRules::Hooks hooks;
    hooks.folderKey = [this] { return folderKey(); };
    hooks.gridFieldName = [this] { return gridFieldName(); };
    hooks.rowInserted = [this] { dbg->setSelectedColumn(1); };
    hooks.rowDeleted = [this](int key) { pictureRowDeleted(key); };
    hooks.scrolling = [this] { pictureSetPaused(lcbFind->popupOpen()); };
    // The rules hold a reference to *m_ds, so closeBook resets them before it sets m_ds to
    // nullptr.
    m_rules = std::make_unique<books::TreeGridRules>(*m_ds, m_book, m_editable, m_dialogs, std::move(hooks));
    m_rules->install();
}

void TfrmTreeHB::applyShowStates() {
    tv->setVisible(btShowTV->isChecked());
    pnlFoto->setVisible(btShowFoto->isChecked());
}

void TfrmTreeHB::closeBook() {
    if (!m_ds) return;
    db::Dataset& ds = *m_ds;
    // The picture frame is detached first, while dsrc is still bound to the dataset.
    pictureDetach();
    // Pending edits are saved; one that cannot be saved is dropped, before the rules end.
    core::reportErrors(this, [this] { m_tree->saveOrDropRow(); });
    // The bookmark is taken after the pending row is saved or dropped, so it names the row the
    // user ended on.
    const db::Bookmark chosen = ds.bookmark();
    // The grid and search list are unbound before the tree is cleared.
    lcbFind->setListSource(nullptr);
    ds_lcb->setDataSet(nullptr);
    dsrc->setDataSet(nullptr);
    m_showing = false;
    {
        // Signals are blocked so that clearing the tree does not fire currentItemChanged into
        // tvChange. m_nodes is cleared with it because its pointers would dangle.
        const QSignalBlocker quiet(tv);
        tv->clear();
        m_nodes.clear();
    }
    // Dataset controls stay disabled until the end of the function, through the rule teardown and
    // filter restore.
    db::ControlsDisabled quiet(ds);
    m_rules.reset(); // the dataset's own listeners run again
    m_tree.reset();
    m_ds = nullptr;
    // Filtering is switched off before the saved text goes back, and then the saved filtering
    // state is restored.
    ds.setFiltered(false);
    ds.setFilterText(m_savedFilterText);
    ds.setFiltered(m_savedFiltered);
    // Only a chosen element (result above 0) moves the dataset back to it; browse (-1) and cancel
    // (0) leave the position alone.
    if (m_result > 0 && ds.bookmarkValid(chosen)) ds.gotoBookmark(chosen);
}

void TfrmTreeHB::btShowFotoClick() {
    // This toggle applies only the picture panel, unlike applyShowStates, which applies both
    // panels.
    pnlFoto->setVisible(btShowFoto->isChecked());
    runAfterScroll(); // the picture of the current row, when the panel is shown
}

// ---------------------------------------------------------------- the picture panel
// The picture frame (TframDBImg) is placed into framImg. These are the only places where the window
// talks to it: attached to the grid's data source while a book with a picture folder is shown, its
// load and clear buttons following the book's Editable, paused while the quick-search list is open, and
// told when a row is gone from the database so that its picture file goes too (never for a delete the
// database refused).

void TfrmTreeHB::pictureAttach(const QString& folder) {
    // The frame follows dsrc and stores pictures in the given folder, using the book's name and
    // key fields.
    framImg->Attach(dsrc, folder, m_book.nameField, m_book.keyField);
    pictureSetEditable(m_editable);
}

void TfrmTreeHB::pictureDetach() {
    framImg->Detach();
}

void TfrmTreeHB::pictureSetEditable(bool on) {
    // Only loading and clearing are tied to editability; viewing the picture stays possible.
    framImg->btLoadFoto->setEnabled(on);
    framImg->btClearFoto->setEnabled(on);
}

void TfrmTreeHB::pictureSetPaused(bool on) {
    // While paused, the frame is told to hold off; scrolling through the quick-search list does
    // this.
    framImg->SetPaused(on);
}

// The frame follows deletes through the dataset itself; a row removed by the window's own statements
// is passed on (removing a picture that is already gone does nothing).
void TfrmTreeHB::pictureRowDeleted(int key) {
    framImg->RowDeleted(key);
}

} // namespace books
