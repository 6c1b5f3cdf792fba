#include "dbgrid.h"

#include "core/noticedialogs.h"
#include "core/windowdialogs.h"

#include "db/dberror.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace controls {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { columnResized(column, newWidth); });
}

void TDBGrid::setDataSource(db::DataSource* source) {
    m_source = source;
    m_updateRecord =
        source ? source->updateRecord.subscribe([this] { commitOpenEditor(); }) : core::Subscription();
    delete m_model;
    m_model = new db::DatasetModel(source, this);
    // The model's notices (a value a cell cannot take) go to the dialog service of the grid's window, found
    // when one comes: the grid may be put into its window after this.
    m_modelNotices = m_model->notifier().told.subscribe(
        [this](const core::Notice& notice) { core::showNotice(core::dialogsOf(this), notice); });
    setModel(m_model);
    connect(m_model, &db::DatasetModel::currentRowChanged, this, &TDBGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::followGrid);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { followDataset(dataSet() ? dataSet()->recNo() : -1); });
}

void TDBGrid::setColumns(const std::vector<db::GridColumn>& columns) {
    if (!m_model) return;
    m_model->setColumns(columns);
    applyWidths();
    followDataset(dataSet() ? dataSet()->recNo() : -1);
}

void TDBGrid::applyWidths() {
    const auto& cols = m_model->columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        setColumnWidth(i, cols[i].width);
        setColumnHidden(i, !cols[i].visible);
    }
    fillSpareWidth();
}

void TDBGrid::setFillColumn(int column) {
    m_fillColumn = column;
    m_fillBaseWidth = column >= 0 ? columnWidth(column) : 0;
    fillSpareWidth();
}

void TDBGrid::columnResized(int column, int newWidth) {
    if (m_filling) return;
    // A width set by the program or by the user is the fill column's own.
    if (column == m_fillColumn && newWidth > 0) m_fillBaseWidth = newWidth;
    fillSpareWidth();
}

void TDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fillSpareWidth();
}

void TDBGrid::fillSpareWidth() {
    if (m_filling || !m_model || m_fillColumn < 0 || m_fillColumn >= m_model->columnCount() ||
        isColumnHidden(m_fillColumn))
        return;
    int others = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (c != m_fillColumn && !isColumnHidden(c)) others += columnWidth(c);
    const int width = std::max(m_fillBaseWidth, viewport()->width() - others);
    if (columnWidth(m_fillColumn) == width) return;
    m_filling = true;
    setColumnWidth(m_fillColumn, width);
    m_filling = false;
}

void TDBGrid::setReadOnly(bool on) {
    m_readOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::commitOpenEditor() {
    if (state() != EditingState || !m_model) return;
    // Only an editor on the dataset's current row holds typing for it; an editor left on another row is
    // written by the view as the current cell moves.
    const QModelIndex cur = currentIndex();
    const db::Dataset* ds = dataSet();
    if (!cur.isValid() || !ds || cur.row() != ds->recNo()) return;
    QWidget* editor = indexWidget(cur);
    if (!editor) return;
    commitData(editor);
    // The cell shows the field's value again: what was written, or the old value when the field refused
    // the text (the user has been told), so that nothing asks for it a second time.
    if (indexWidget(cur) == editor) itemDelegateForIndex(cur)->setEditorData(editor, cur);
}

void TDBGrid::followDataset(int row) {
    if (m_syncing || !m_model) return;
    m_syncing = true;
    const QModelIndex cur = currentIndex();
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else if (!cur.isValid() || cur.row() != row) {
        const QModelIndex idx = m_model->index(row, cur.isValid() ? cur.column() : 0);
        selectionModel()->setCurrentIndex(idx,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    m_syncing = false;
}

void TDBGrid::followGrid(const QModelIndex& current, const QModelIndex&) {
    if (m_syncing || !current.isValid()) return;
    db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive() || ds->recNo() == current.row()) return;
    m_syncing = true;
    // A row that cannot be left (its pending changes refused) keeps the grid on it.
    core::reportErrors(this, [&] { ds->moveTo(current.row()); });
    m_syncing = false;
    if (ds->recNo() != current.row()) followDataset(ds->recNo());
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit rowDoubleClicked();
}

} // namespace controls
