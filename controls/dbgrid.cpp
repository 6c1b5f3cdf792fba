#include "dbgrid.h"

#include "core/reporterrors.h"

#include "data/dberror.h"

#include <QHeaderView>
#include <QMouseEvent>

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
}

void TDBGrid::setDataSource(data::DataSource* source) {
    m_source = source;
    delete m_model;
    m_model = new data::DatasetModel(source, this);
    setModel(m_model);
    connect(m_model, &data::DatasetModel::currentRowChanged, this, &TDBGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::followGrid);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { followDataset(dataSet() ? dataSet()->recNo() : -1); });
}

void TDBGrid::setColumns(const std::vector<data::GridColumn>& columns) {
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
}

void TDBGrid::setReadOnly(bool on) {
    m_readOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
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
    data::Dataset* ds = dataSet();
    if (!ds || !ds->isActive() || ds->recNo() == current.row()) return;
    m_syncing = true;
    // A row that cannot be left (its pending changes refused) keeps the grid on it.
    core::reportErrors([&] { ds->moveTo(current.row()); });
    m_syncing = false;
    if (ds->recNo() != current.row()) followDataset(ds->recNo());
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit rowDoubleClicked();
}
