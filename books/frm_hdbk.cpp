/*
 * A reference-book dialog over any dataset: a grid with add and delete buttons, a quick-search
 * combo and, in selection mode, OK and Cancel. ShowHdBk binds the dataset to DtSourc, builds the
 * columns and a find menu with one entry per field, makes the first field the search column, runs
 * the modal loop, then reads the select field of the current row. The find menu decides what the
 * combo lists: the grid's own dataset through ds_lcb for data and calculated fields, the looked-up
 * dataset for lookup fields. Closing through done saves the row through ReferenceBook, and every
 * UI handler runs inside core::reportErrors.
 */
#include "frm_hdbk.h"

#include "controls/formhelpers.h"
#include "controls/orveldbgrid.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/referencebook.h"
#include "db/datasource.h"
#include "db/dberror.h"
#include "quicksearchcombo.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 691;
constexpr int kHeight = 537;
constexpr int kFindPanelWidth = 526;
constexpr int kFindComboWidth = 250;
constexpr int kButtonPanelHeight = 42;

const QString FindPrefix = QStringLiteral("Быстрый поиск по");

// True for outer itself or any widget inside it, such as the grid's cell editor; a null widget
// gives false.
bool isWithin(const QWidget* outer, const QWidget* w) {
    return w && (w == outer || outer->isAncestorOf(w));
}

// The grid's default width for a column: room for its title, wider for texts.
int defaultColumnWidth(const QFontMetrics& metrics, const db::Field* field, const QString& title) {
    // A field that is not found counts as non-text. For example, a 40 px title on a text field
    // gives max(56, 150) = 150, and a 100 px title on a number gives max(116, 80) = 116.
    const bool text = field && (field->type() == db::FieldType::Text || field->type() == db::FieldType::Memo);
    return std::max(metrics.horizontalAdvance(title) + 16, text ? 150 : 80);
}

} // namespace

namespace books {

// CustomizeWindowHint limits the frame to the hints listed: title, system menu, maximize and
// close, with no minimize button.
TfrmHdBk::TfrmHdBk(const core::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    core::giveDialogs(*this, dialogs);
    setObjectName(QStringLiteral("frmHdBk"));
    setWindowTitle(QStringLiteral("Справочник"));
    resize(kWidth, kHeight);

    // Both data sources start unbound; ShowHdBk binds them for one showing and unbinds them
    // afterwards.
    DtSourc = new db::DataSource(nullptr, this);
    DtSourc->setObjectName(QStringLiteral("DtSourc"));
    ds_lcb = new db::DataSource(nullptr, this);
    ds_lcb->setObjectName(QStringLiteral("ds_lcb"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);

    dbg = new controls::TOrvelDBGrid(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setDataSource(DtSourc);
    layout->addWidget(dbg, 1);
    connect(dbg, &controls::TDBGrid::rowDoubleClicked, this,
            [this] { core::reportErrors(this, [this] { dbgDblClick(); }); });
    // Ctrl+Del deletes the current row after the same question as the delete button.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), dbg);
    // The shortcut works only while the grid or a child of it has focus, not from the search combo
    // or the buttons.
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this,
            [this] { core::reportErrors(this, [this] { btDelClick(); }); });
    // focusChanged is application-wide. The handler acts only when focus goes from the grid or its
    // editor to a non-null widget outside it, so moving between cells or losing focus to no widget
    // does nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && isWithin(dbg, old) && !isWithin(dbg, now)) core::reportErrors(this, [this] { dbgExit(); });
    });

    buildButtonPanel();
    layout->addWidget(pnlBtn);

    pmFind = new QMenu(this);
    pmFind->setObjectName(QStringLiteral("pmFind"));
    connect(pmFind, &QMenu::triggered, this,
            [this](QAction* item) { core::reportErrors(this, [this, item] { pmFindClick(item); }); });
}

TfrmHdBk::~TfrmHdBk() = default;

void TfrmHdBk::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));

    auto button = [this](const char* name, int image, const QString& caption) {
        QToolButton* b = controls::addToolButton(ToolBar1, name, image, caption);
        b->setText(caption);
        // The caption is set as text, yet only the icon is drawn.
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    btAdd = button("btAdd", 2, QStringLiteral("Добавить запись"));
    ToolBar1->addSeparator();
    btDel = button("btDel", 4, QStringLiteral("Удалить запись"));
    ToolBar1->addSeparator();
    controls::onClick(btAdd, [this] { btAddClick(); });
    controls::onClick(btDel, [this] { btDelClick(); });

    pnlFind = new QWidget(ToolBar1);
    pnlFind->setObjectName(QStringLiteral("pnlFind"));
    pnlFind->setFixedWidth(kFindPanelWidth);
    auto* row = new QHBoxLayout(pnlFind);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(0);
    lbFind = new QLabel(FindPrefix, pnlFind);
    lbFind->setObjectName(QStringLiteral("lbFind"));
    QFont link = lbFind->font();
    link.setUnderline(true);
    lbFind->setFont(link);
    lbFind->setStyleSheet(QStringLiteral("color: #0066cc;")); // the hot-light colour of links
    lbFind->setCursor(Qt::PointingHandCursor);
    // The label acts as a link: eventFilter turns a left-button release on it into the find menu
    // popup.
    lbFind->installEventFilter(this);
    lbFind1 = new QLabel(QStringLiteral(" : "), pnlFind);
    lbFind1->setObjectName(QStringLiteral("lbFind1"));
    lcbHdBkFind = new TQuickSearchCombo(pnlFind);
    lcbHdBkFind->setObjectName(QStringLiteral("lcbHdBkFind"));
    lcbHdBkFind->setFixedWidth(kFindComboWidth);
    lcbHdBkFind->setListSource(ds_lcb);
    // Closing the drop-down locates a looked-up key, and activating an entry jumps to a row of the
    // grid's own dataset; each handler returns at once when its case does not apply.
    connect(lcbHdBkFind, &TQuickSearchCombo::closeUp, this,
            [this] { core::reportErrors(this, [this] { lcbFindCloseUp(); }); });
    connect(lcbHdBkFind, &QComboBox::activated, this,
            [this] { core::reportErrors(this, [this] { lcbHdBkFindChoose(); }); });
    row->addWidget(lbFind);
    row->addWidget(lbFind1);
    row->addWidget(lcbHdBkFind);
    row->addStretch(1);
    ToolBar1->addWidget(pnlFind);
}

void TfrmHdBk::buildButtonPanel() {
    pnlBtn = new QWidget(this);
    pnlBtn->setObjectName(QStringLiteral("pnlBtn"));
    pnlBtn->setFixedHeight(kButtonPanelHeight);
    auto* row = new QHBoxLayout(pnlBtn);
    row->setContentsMargins(8, 6, 8, 6);
    row->addStretch(1);
    btOk = controls::addDialogButton(pnlBtn, "btOk", QStringLiteral("OK"));
    btCancel = controls::addDialogButton(pnlBtn, "btCancel", QStringLiteral("Отмена"));
    row->addWidget(btOk);
    row->addWidget(btCancel);
    connect(btOk, &QPushButton::clicked, this, [this] { core::reportErrors(this, [this] { btOkClick(); }); });
    connect(btCancel, &QPushButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btCancelClick(); }); });
}

QVariant TfrmHdBk::ShowHdBk(db::Dataset* DataSet, const QStringList& FieldNames, const QStringList& Captions,
                            const QString& Title, const QString& KeyField, const QString& SelectField) {
    // The window holds the dataset only while it is shown, however the showing ends.
    const auto unbind = qScopeGuard([this] {
        ds_lcb->setDataSet(nullptr);
        DtSourc->setDataSet(nullptr);
    });

    // Everything is reset on each call, since the same window may be shown again. m_findColumn of
    // -1 means no search column until pmFindClick.
    m_accepted = false;
    m_keyField = KeyField;
    m_selectField = SelectField;
    m_fieldNames = FieldNames;
    m_findColumn = -1;

    pmFind->clear();
    lcbHdBkFind->hide();
    lbFind1->hide();
    lbFind->hide();
    lbFind->setText(FindPrefix);
    pnlBtn->setVisible(selectionMode());

    // Each menu entry carries its index into FieldNames. Captions.value gives an empty caption
    // when there are fewer captions than fields.
    for (int i = 0; i < FieldNames.size(); ++i) {
        QAction* item = pmFind->addAction(Captions.value(i));
        item->setData(i);
    }
    // Bound before setColumns, which looks up fields through DtSourc to size the columns.
    DtSourc->setDataSet(DataSet);
    setColumns(FieldNames, Captions);

    // With no field names, the find widgets stay hidden and there is no search column.
    if (!pmFind->actions().isEmpty()) {
        lcbHdBkFind->show();
        lbFind1->show();
        lbFind->show();
        pmFindClick(pmFind->actions().constFirst());
    }

    setWindowTitle(Title);
    exec();

    // Outside selection mode or without a dataset the result is always 0. Otherwise it is the
    // select field of the current row, and 0 when the window was not accepted, the dataset is
    // inactive or empty, or the value is null.
    if (!selectionMode() || !DataSet) return 0;
    const QVariant value =
        DataSet->isActive() && !DataSet->isEmpty() ? DataSet->field(m_selectField).value() : QVariant();
    return m_accepted && !value.isNull() ? value : QVariant(0);
}

void TfrmHdBk::setColumns(const QStringList& fieldNames, const QStringList& captions) {
    db::Dataset* ds = DtSourc->dataSet();
    std::vector<db::GridColumn> columns;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const db::Field* field = ds ? ds->findField(fieldNames[i]) : nullptr;
        const QString title = captions.value(i);
        columns.push_back({fieldNames[i], title, defaultColumnWidth(fontMetrics(), field, title)});
    }
    dbg->setColumns(columns);
    // The first column takes up the remaining width; -1 when there are no columns.
    dbg->setFillColumn(columns.empty() ? -1 : 0);
}

db::Field* TfrmHdBk::findField() const {
    db::Dataset* ds = DtSourc->dataSet();
    // Null when no dataset is bound, no search column is chosen or the index is out of range.
    if (!ds || m_findColumn < 0 || m_findColumn >= m_fieldNames.size()) return nullptr;
    return ds->findField(m_fieldNames[m_findColumn]);
}

void TfrmHdBk::pmFindClick(QAction* item) {
    const int column = item->data().toInt();
    // The caption is appended in angle brackets after the prefix.
    lbFind->setText(FindPrefix + QStringLiteral(" ") + QStringLiteral(" <") + item->text() +
                    QStringLiteral(">"));
    // The list is unbound and the key cleared before the fields change, so the combo never pairs
    // the new fields with the old list.
    ds_lcb->setDataSet(nullptr);
    lcbHdBkFind->setKeyValue(0);
    m_findColumn = column;
    lcbHdBkFind->setFocus();

    db::Field* field = findField();
    if (!field) {
        // A field name missing from the dataset leaves the combo with no fields and no list.
        lcbHdBkFind->setFields(QString(), QString());
        return;
    }
    switch (field->kind()) {
    case db::FieldKind::Data:
    case db::FieldKind::Calculated:
        // The list is the shown table itself: an entry is a row of the grid.
        lcbHdBkFind->setFields(field->name(), selectionMode() ? m_selectField : m_keyField);
        ds_lcb->setDataSet(DtSourc->dataSet());
        break;
    case db::FieldKind::Lookup:
        // The list is the looked-up table; the chosen key is found in the grid when the list closes.
        lcbHdBkFind->setFields(field->lookupResultField, field->lookupKeyField);
        ds_lcb->setDataSet(field->lookupDataset);
        break;
    }
}

void TfrmHdBk::lcbHdBkFindChoose() {
    db::Dataset* ds = DtSourc->dataSet();
    // Acts only when the combo lists the grid's own dataset. Lookup lists are handled in
    // lcbFindCloseUp.
    if (!ds || ds_lcb->dataSet() != ds) return;
    // Jumps by the chosen bookmark, and falls back to locating by key value when that fails and a
    // key is set.
    if (!ds->gotoBookmark(lcbHdBkFind->chosenBookmark()) && !lcbHdBkFind->keyValue().isNull())
        ds->locate(lcbHdBkFind->keyField(), lcbHdBkFind->keyValue());
}

void TfrmHdBk::lcbFindCloseUp() {
    // Focus returns to the grid on every path, including when locate throws.
    const auto focusGrid = qScopeGuard([this] { dbg->setFocus(); });
    db::Field* field = findField();
    const QVariant key = lcbHdBkFind->keyValue();
    // The looked-up key is matched against the grid's own key fields of the lookup field.
    if (field && field->kind() == db::FieldKind::Lookup && !key.isNull())
        DtSourc->dataSet()->locate(field->keyFields, key);
}

void TfrmHdBk::lbFindClick() {
    pmFind->popup(QCursor::pos());
}

void TfrmHdBk::btAddClick() {
    db::Dataset* ds = DtSourc->dataSet();
    if (!ds) return;
    // Leaves the cell editor before the row changes, as FormClose does.
    dbg->setEditorMode(false);
    data::ReferenceBook(*ds, m_keyField).addRow();
    dbg->setFocus();
}

void TfrmHdBk::btDelClick() {
    if (core::dialogsOf(this).show(core::Dialogs::Kind::Warning, QString(),
                                   QStringLiteral("Удалить запись ?"),
                                   core::Dialogs::Yes | core::Dialogs::No) != core::Dialogs::Yes)
        return;
    db::Dataset* ds = DtSourc->dataSet();
    if (!ds || ds->isEmpty()) return;
    dbg->setEditorMode(false);
    try {
        data::ReferenceBook(*ds, m_keyField).deleteCurrentRow();
    } catch (const core::AbortError&) {
        // The table refuses deletes of its own accord (the workshop's own details), or the database
        // refused and the user has been told: nothing more to tell.
    } catch (const std::exception& e) {
        // Database errors give their own message; any other exception gives what().
        const auto* db = dynamic_cast<const core::DbError*>(&e);
        const QString message = db ? db->message() : QString::fromUtf8(e.what());
        core::dialogsOf(this).show(core::Dialogs::Kind::Error, QString(),
                                   QStringLiteral("Невозможно удалить запись.") + QStringLiteral("\n\r") +
                                       QStringLiteral("Драйвер БД сообщает:") + QStringLiteral(" ") + message,
                                   core::Dialogs::Ok);
    }
}

void TfrmHdBk::btOkClick() {
    // Outside selection mode the window stays open, and ShowHdBk returns 0 regardless.
    m_accepted = true;
    if (selectionMode()) accept();
}

void TfrmHdBk::btCancelClick() {
    reject();
}

void TfrmHdBk::dbgDblClick() {
    m_accepted = true;
    if (selectionMode()) accept();
}

void TfrmHdBk::dbgExit() {
    db::Dataset* ds = DtSourc->dataSet();
    // Runs whenever focus leaves the grid and again on close.
    if (ds) data::ReferenceBook(*ds, m_keyField).dropUntypedRow();
}

void TfrmHdBk::FormClose() {
    db::Dataset* ds = DtSourc->dataSet();
    if (!ds) return;
    // Text still in a cell editor belongs to the row; closing the window leaves the grid.
    dbg->setEditorMode(false);
    // The order matters: the editor's text goes to the row first, then a row that was dropped is
    // not saved.
    dbgExit();
    data::ReferenceBook(*ds, m_keyField).saveRow();
}

void TfrmHdBk::done(int result) {
    // Only a visible window saves, so done on a hidden dialog skips FormClose. accept, reject and
    // closing all pass through here.
    if (isVisible()) core::reportErrors(this, [this] { FormClose(); });
    QDialog::done(result);
}

bool TfrmHdBk::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the label opens the menu; the event is still passed on to
    // QDialog.
    if (watched == lbFind && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        core::reportErrors(this, [this] { lbFindClick(); });
    return QDialog::eventFilter(watched, event);
}

} // namespace books
