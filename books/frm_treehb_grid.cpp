// The grid of the tree reference-book window: its columns and their check boxes, sorting and drawing,
// the quick search, and adding, deleting and choosing elements.
#include "frm_treehb.h"

#include "treefindcombo.h"
#include "treefolderview.h"
#include "treehbgrid.h"

#include "core/dialogs.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/treereferencebook.h"
#include "db/dberror.h"

#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace {

// Width of the marker column, which buildColumns also fixes so the header cannot resize it.
constexpr int MarkerWidth = 20;
constexpr int ColumnWidth = 100;
// The wider width goes to Text and Memo fields; every other field, including one the dataset does
// not have, gets ColumnWidth.
constexpr int TextColumnWidth = 150;

} // namespace

namespace books {

// Grid column n maps to the dataset model's field at n, so the marker column 0 asks the model too;
// the result is null while the grid has no dataset model.
db::Field* TfrmTreeHB::fieldOfColumn(int column) const {
    return dbg->datasetModel() ? dbg->datasetModel()->fieldAt(column) : nullptr;
}

// The name of the field under the grid's selected column, or an empty string when no field maps to
// it.
QString TfrmTreeHB::gridFieldName() const {
    const db::Field* f = fieldOfColumn(dbg->selectedColumn());
    return f ? f->name() : QString();
}

// Runs the dataset's AfterScroll handler directly, so code that follows the current row also runs
// after filtering, moving or closing the search list. Without a dataset or a handler, nothing
// happens.
void TfrmTreeHB::runAfterScroll() {
    if (m_ds && m_ds->AfterScroll) m_ds->AfterScroll(*m_ds);
}

// ---------------------------------------------------------------- columns

void TfrmTreeHB::buildColumns(const QStringList& fieldNames, const QStringList& captions) {
    // fieldNames and captions are parallel lists, and captions needs at least as many entries as
    // fieldNames. Each field also gets a quick-search menu entry.
    std::vector<db::GridColumn> columns;
    // The marker column: folder or element.
    columns.push_back({QString(), QStringLiteral("*"), MarkerWidth, true, true});
    for (int i = 0; i < fieldNames.size(); ++i) {
        const db::Field* f = m_ds->findField(fieldNames[i]);
        const bool text = f && (f->type() == db::FieldType::Text || f->type() == db::FieldType::Memo);
        columns.push_back({fieldNames[i], captions[i], text ? TextColumnWidth : ColumnWidth, false, true});
        QAction* entry = pmFind->addAction(captions[i]);
        // The tag is the field's 1-based position, which pmFindItemClick turns back into
        // fieldNames[tag - 1]. For example, the third field gets tag 3; tag 0 is never given.
        const int tag = i + 1;
        entry->setData(tag);
        // Errors thrown by the handler are reported in this window instead of leaving the signal.
        connect(entry, &QAction::triggered, this,
                [this, tag] { core::reportErrors(this, [&] { pmFindItemClick(tag); }); });
    }
    dbg->setColumns(columns);
    dbg->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    dbg->setColumnWidth(0, MarkerWidth);
    // The name takes the width the other columns leave free (the marker column comes first).
    const qsizetype name = fieldNames.indexOf(m_book.nameField);
    // For example, if nameField is fieldNames[2], the fill column is grid column 3. A name that is
    // not in the list gives -1.
    dbg->setFillColumn(name < 0 ? -1 : int(name) + 1);
}

void TfrmTreeHB::buildColumnCheckBoxes() {
    // The old boxes are deleted first, so calling this again after the columns change leaves no
    // duplicates.
    qDeleteAll(m_colBoxes);
    m_colBoxes.clear();
    const QFontMetrics fm(dbg->font());
    const int columns = dbg->datasetModel() ? int(dbg->datasetModel()->columns().size()) : 0;
    // The boxes start 15 px after the end of the caption label's text and run to the right.
    int left = lbDbgColCapt->x() + fm.horizontalAdvance(lbDbgColCapt->text()) + 15;
    // Starting at 1 gives the marker column no box, so it can never be hidden.
    for (int column = 1; column < columns; ++column) {
        const QString title = dbg->datasetModel()->columns()[size_t(column)].title;
        auto* box = new QCheckBox(title, pnlDbgCols);
        // The column number is kept in the object name, and cbColClick reads it back, so both
        // places must keep the same format.
        box->setObjectName(QStringLiteral("cbCol_%1").arg(column));
        box->setChecked(true);
        box->setToolTip(QStringLiteral("Показать/спрятать колонку \"%1\"").arg(title));
        box->adjustSize();
        box->move(left, qMax(0, (pnlDbgCols->height() - box->height()) / 2));
        box->show();
        // Every column is shown again so that it matches its newly checked box.
        dbg->setColumnHidden(column, false);
        connect(box, &QCheckBox::clicked, this,
                [this, box] { core::reportErrors(this, [&] { cbColClick(box); }); });
        m_colBoxes << box;
        // Each step is the title's text width plus 30 px, which leaves room for the check
        // indicator. The panel's minimum width then covers all boxes.
        left += fm.horizontalAdvance(title) + 30;
    }
    pnlDbgCols->setMinimumWidth(left);
}

void TfrmTreeHB::cbColClick(QCheckBox* box) {
    // Parses the digits after the prefix; for example, "cbCol_4" gives column 4.
    const int column = box->objectName().mid(int(qstrlen("cbCol_"))).toInt();
    if (!box->isChecked()) {
        // The count includes the marker column. With a count of 2, unchecking would leave only the
        // marker, so the click is undone.
        int visible = 0;
        for (int c = 0; c < dbg->model()->columnCount(); ++c)
            if (!dbg->isColumnHidden(c)) ++visible;
        // The marker column and one more stay.
        if (visible < 3) {
            m_dialogs.information(QStringLiteral("Должна быть видима минимум одна колонка."));
            box->setChecked(true);
            return;
        }
    }
    dbg->setColumnHidden(column, !box->isChecked());
}

// ---------------------------------------------------------------- sorting and drawing

void TfrmTreeHB::dbgTitleClick(int column) {
    // Clicks before the window is showing are ignored.
    if (!m_showing) return;
    db::Field* f = fieldOfColumn(column);
    // The marker column and non-data fields do not sort.
    if (!f || !f->isData()) {
        dbgGetBtnParams(); // the title keeps the marker it had
        return;
    }
    // The order becomes this one field alone and replaces any earlier order; the header always
    // shows it as ascending.
    m_ds->setSortFields({{f->name()}});
    m_ds->first();
    // Moves to the first row of the new order, then marks the column by colour and updates the
    // header indicator.
    colourSortedColumn();
}

void TfrmTreeHB::colourSortedColumn() {
    // The first sort field counts as the sorted one. With no sort fields, the empty name matches
    // no column.
    const QString sorted = m_ds && !m_ds->sortFields().empty() ? m_ds->sortFields().front().field : QString();
    const int columns = dbg->datasetModel() ? int(dbg->datasetModel()->columns().size()) : 0;
    // All colours are cleared first, the marker column's included, so only the current sort column
    // stays coloured.
    for (int column = 0; column < columns; ++column)
        dbg->setColumnColor(column, QColor());
    for (int column = 1; column < columns; ++column) {
        const db::Field* f = fieldOfColumn(column);
        // Scanning stops at the first column that has no field.
        if (!f) break;
        if (f->name().compare(sorted, Qt::CaseInsensitive) == 0)
            dbg->setColumnColor(column, dbg->palette().color(QPalette::Button));
    }
    // The Button colour is the only record of the sorted column, and dbgGetBtnParams reads it
    // back.
    dbgGetBtnParams();
}

// Takes the first coloured data column as the sorted one. For example, if column 2 is coloured,
// the indicator goes on section 2, ascending; with no coloured column the indicator is hidden.
void TfrmTreeHB::dbgGetBtnParams() {
    QHeaderView* header = dbg->horizontalHeader();
    int sortedColumn = -1;
    const int columns = dbg->datasetModel() ? int(dbg->datasetModel()->columns().size()) : 0;
    for (int column = 1; column < columns && sortedColumn < 0; ++column)
        if (dbg->columnColor(column).isValid()) sortedColumn = column;
    header->setSortIndicatorShown(sortedColumn >= 0);
    header->setSortIndicator(sortedColumn, Qt::AscendingOrder);
}

void TfrmTreeHB::dbgDrawColumnCell(QPainter* painter, const QRect& rect, int column,
                                   const QModelIndex& index) {
    // Rows at or past the dataset's record count draw nothing.
    if (!m_ds || !m_ds->isActive() || index.row() >= m_ds->recordCount()) return;
    // The folder value comes from the painted row, not from the dataset's current row.
    const QVariant folder = m_ds->valueAt(index.row(), m_ds->field(m_book.folderField));
    if (column == 0) {
        // A row whose folder field is null gets an empty marker cell.
        if (folder.isNull()) return;
        // A folder value of 0 or less keeps image 8. A positive value gives 18 when the book has a
        // class field and the row's class is negative, and 4 otherwise; these are the same numbers
        // the tree uses for its folder icons.
        int image = 8;
        if (folder.toInt() > 0) {
            const bool special =
                m_book.hasClass() && m_ds->valueAt(index.row(), m_ds->field(m_book.classField)).toInt() < 0;
            image = special ? 18 : 4;
        }
        core::TreeImgIcon(image).paint(painter,
                                       QRect(rect.left() + rect.width() / 2 - 9, rect.top() + 1, 16, 16));
        return;
    }
    // A folder has no yes/no values: its cell stays empty.
    const db::Field* f = fieldOfColumn(column);
    // For Boolean cells on folder rows, the base colour is painted over the cell.
    if (f && f->type() == db::FieldType::Boolean && folder.toInt() > 0)
        painter->fillRect(rect, dbg->palette().brush(QPalette::Base));
}

// ---------------------------------------------------------------- quick search

void TfrmTreeHB::lbFindClick() {
    // The menu pops up only if buildColumns added entries to it.
    if (!pmFind->actions().isEmpty()) pmFind->popup(QCursor::pos());
}

void TfrmTreeHB::pmFindItemClick(int tag) {
    // Tags outside 1..fieldNames.size() are ignored.
    if (!m_showing || tag < 1 || tag > m_book.fieldNames.size()) return;
    QString caption;
    // The caption comes from the menu entry carrying this tag; if several match, the last one
    // wins.
    for (QAction* a : pmFind->actions())
        if (a->data().toInt() == tag) caption = a->text();
    lbFind->setText(QStringLiteral("Поиск по <%1>").arg(caption));
    // The box is detached and cleared before its fields change. It is attached again at the end
    // only when the field exists.
    ds_lcb->setDataSet(nullptr);
    lcbFind->setListSource(nullptr);
    lcbFind->setKeyValue(0);
    m_searchTag = tag;
    lcbFind->setFocus();
    const db::Field* f = m_ds->findField(m_book.fieldNames[tag - 1]);
    // If the field is not in the dataset, the list and key fields are emptied and the box stays
    // without a source.
    if (!f) {
        lcbFind->setListField(QString());
        lcbFind->setKeyField(QString());
        return;
    }
    if (f->kind() == db::FieldKind::Lookup) {
        // The list of the other table; choosing goes to the first row that refers to the chosen key.
        lcbFind->setListField(f->lookupResultField);
        lcbFind->setKeyField(f->lookupKeyField);
        ds_lcb->setDataSet(f->lookupDataset);
    } else {
        // The rows the grid shows: those of the selected folder.
        lcbFind->setListField(f->name());
        lcbFind->setKeyField(m_book.keyField);
        ds_lcb->setDataSet(m_ds);
    }
    // The source is set last, after the fields, so the list is read with the new fields.
    lcbFind->setListSource(ds_lcb);
}

void TfrmTreeHB::lcbFindClosePopup() {
    if (!m_showing) return;
    runAfterScroll(); // the picture, paused while the list was open, follows
    // Focus goes back to the grid.
    dbg->setFocus();
}

// ---------------------------------------------------------------- elements

void TfrmTreeHB::btAddClick() {
    if (!m_showing) return;
    // The grid's editor is closed before the tree adds a row.
    dbg->setEditorMode(false);
    m_tree->addRow();
    dbg->setFocus();
}

void TfrmTreeHB::btDelClick() {
    // There is nothing to delete in an empty dataset.
    if (!m_showing || m_ds->isEmpty()) return;
    dbg->setEditorMode(false);
    try {
        // An AbortError is dropped silently. A database error is shown with the driver's message,
        // and the row stays.
        m_tree->deleteCurrentRow();
    } catch (const core::AbortError&) {
    } catch (const core::DbError& e) {
        m_dialogs.information(
            QStringLiteral("Не удалось удалить запись! Драйвер базы данных сообщает: \n\r%1")
                .arg(e.message()));
    }
}

bool TfrmTreeHB::isFolderRow() const {
    return m_ds->field(m_book.folderField).asInteger() > 0;
}

void TfrmTreeHB::dbgDblClick() {
    // Rows whose folder field is null do nothing.
    if (!m_showing || m_ds->isEmpty() || m_ds->field(m_book.folderField).isNull()) return;
    if (isFolderRow()) {
        // A folder opens.
        if (QTreeWidgetItem* node = nodeOf(m_ds->field(m_book.keyField).asInteger())) selectNode(node);
        return;
    }
    dbg->setEditorMode(false);
    // An element row is saved first. It is chosen only in selecting mode and only if the save left
    // the dataset out of edit.
    m_tree->saveRow();
    if (!m_selecting || m_ds->isEditing()) return;
    // The caller reads the chosen element's key from m_result after accept.
    m_result = m_ds->field(m_book.keyField).asInteger();
    accept();
}

void TfrmTreeHB::btOkClick() {
    // OK acts as a double-click does, so OK on a folder row opens that folder instead of closing
    // the window.
    dbgDblClick();
}

void TfrmTreeHB::btCancelClick() {
    reject();
}

} // namespace books
