/*
 * Adapts a dataset, reached through its DataSource, to a Qt table model. The constructor
 * subscribes to the source's events, and each handler either announces a single-row insert or
 * remove to the view or falls back to a full reset. m_rows is the row count the view has been
 * told; datasetRowCount reads the dataset's live count, and the two are compared before a
 * single-row change is begun. Cells are read lazily through data and cellData, and edits go
 * through setData into the dataset's current row. The vertical header marks the current row with
 * its edit state, and followCurrent keeps that marker in step.
 */
#include "db/datasetmodel.h"

#include "db/dberror.h"

namespace db {

DatasetModel::DatasetModel(DataSource* source, QObject* parent)
    : QAbstractTableModel(parent), m_source(source) {
    // Read before the null check, so a null source gives a model of zero rows.
    m_rows = datasetRowCount();
    if (!source) return;
    // Each subscription is stored in m_subscriptions, so it is held as long as the model.
    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    keep(source->datasetChanged.subscribe([this] { onDatasetChanged(); }));
    keep(source->rowAboutToBeInserted.subscribe([this](int row) { onRowAboutToBeInserted(row); }));
    keep(source->rowInserted.subscribe([this](int row) { onRowInserted(row); }));
    keep(source->rowAboutToBeRemoved.subscribe([this](int row) { onRowAboutToBeRemoved(row); }));
    keep(source->rowRemoved.subscribe([this](int row) { onRowRemoved(row); }));
    keep(source->recordChanged.subscribe([this] { onRecordChanged(); }));
    // A single field change refreshes the whole current row, the same as a record change; the
    // field pointer is not used.
    keep(source->fieldChanged.subscribe([this](Field*) { onRecordChanged(); }));
    keep(source->stateChanged.subscribe([this] {
        // A state change only alters the current row's header marker (see headerData), so only
        // that section is refreshed, and only when the row lies within the rows the view knows.
        if (Dataset* ds = dataSet(); ds && ds->recNo() >= 0 && ds->recNo() < m_rows)
            emit headerDataChanged(Qt::Vertical, ds->recNo(), ds->recNo());
    }));
    // Scrolling moves the current row; followCurrent repaints the old and the new marker.
    keep(source->scrolled.subscribe([this] { followCurrent(); }));
}

int DatasetModel::datasetRowCount() const {
    Dataset* ds = dataSet();
    // A missing or inactive dataset counts as empty, so the view is given no rows to read.
    return !ds || !ds->isActive() ? 0 : ds->recordCount();
}

void DatasetModel::followCurrent() {
    Dataset* ds = dataSet();
    const int row = ds ? ds->recNo() : -1;
    // The old marker row is repainted first so its marker disappears; it is skipped when it is -1
    // or no longer below m_rows.
    if (m_lastCurrent >= 0 && m_lastCurrent < m_rows)
        emit headerDataChanged(Qt::Vertical, m_lastCurrent, m_lastCurrent);
    m_lastCurrent = row;
    if (row >= 0 && row < m_rows) emit headerDataChanged(Qt::Vertical, row, row);
    // Emitted for -1 too, when there is no dataset or no current row.
    emit currentRowChanged(row);
}

// A row insert or delete reaches the view as such, so it keeps its scroll position and selection. The
// view is told before the dataset changes (it still reads the old rows) and again after.
void DatasetModel::onRowAboutToBeInserted(int row) {
    // Only a position in 0..m_rows is begun, and only while the dataset still has as many rows as
    // the view was told. Otherwise nothing is begun, and onRowInserted finds no pending insert and
    // resets.
    if (row < 0 || row > m_rows || datasetRowCount() != m_rows) return; // out of step: reset afterwards
    m_pendingInsert = row;
    beginInsertRows(QModelIndex(), row, row);
}

void DatasetModel::onRowInserted(int row) {
    // Covers an insert never begun (m_pendingInsert is -1) or one reported at another position:
    // the model resets instead of ending an insert that does not match.
    if (m_pendingInsert != row) {
        m_pendingInsert = -1;
        onDatasetChanged();
        return;
    }
    m_pendingInsert = -1;
    // With the current row at 3 and an insert at 2, the remembered row becomes 4, so followCurrent
    // repaints the right old header.
    if (m_lastCurrent >= row) ++m_lastCurrent;
    // m_rows grows between beginInsertRows and endInsertRows, as the rule on m_rows requires.
    ++m_rows;
    endInsertRows();
    followCurrent();
}

void DatasetModel::onRowAboutToBeRemoved(int row) {
    // Same guard as for inserts, but row must be below m_rows, since the removed row must exist.
    if (row < 0 || row >= m_rows || datasetRowCount() != m_rows) return;
    m_pendingRemove = row;
    beginRemoveRows(QModelIndex(), row, row);
}

void DatasetModel::onRowRemoved(int row) {
    if (m_pendingRemove != row) {
        m_pendingRemove = -1;
        onDatasetChanged();
        return;
    }
    m_pendingRemove = -1;
    // A removed current row has no header left to repaint, so -1 keeps followCurrent off it; later
    // rows shift up, e.g. 5 becomes 4 after removing row 2.
    if (m_lastCurrent == row)
        m_lastCurrent = -1;
    else if (m_lastCurrent > row)
        --m_lastCurrent;
    --m_rows;
    endRemoveRows();
    followCurrent();
}

void DatasetModel::setColumns(const std::vector<GridColumn>& columns) {
    // New columns change the column count, so the whole model resets and the row count is re-read
    // as well.
    beginResetModel();
    m_columns = columns;
    m_rows = datasetRowCount();
    endResetModel();
}

void DatasetModel::useAllFields() {
    std::vector<GridColumn> cols;
    if (Dataset* ds = dataSet())
        for (const auto& f : ds->fields())
            if (f->visible)
                cols.push_back({f->name(), f->displayLabel.isEmpty() ? f->name() : f->displayLabel});
    setColumns(cols);
}

Field* DatasetModel::fieldAt(int column) const {
    Dataset* ds = dataSet();
    // Null when there is no dataset or the column is outside the grid.
    if (!ds || column < 0 || column >= int(m_columns.size())) return nullptr;
    return ds->findField(m_columns[column].fieldName);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // Flat table: only the invisible root has rows, and their count is what the view was told, not
    // the dataset's live count.
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // A dataset reading in pages reads a row when the view first asks for it; a read that fails (a
    // server gone) leaves the cell empty and is told once until the rows are read anew.
    try {
        return cellData(index, role);
    } catch (const std::exception& e) {
        // Told once the view has finished drawing: a message box must not open inside a paint.
        if (!m_readFailureTold)
            if (const std::optional<core::Notice> notice = core::Notifier::noticeOf(e)) {
                // Set before queueing, so all the failing cells of one paint queue at most one
                // notice; onDatasetChanged clears it.
                m_readFailureTold = true;
                // The notice is copied into the queued call, since the exception ends with this
                // catch; an exception without a notice just leaves the cell empty.
                QMetaObject::invokeMethod(
                    const_cast<DatasetModel*>(this), [this, n = *notice] { m_notifier.tell(n); },
                    Qt::QueuedConnection);
            }
    }
    return QVariant();
}

QVariant DatasetModel::cellData(const QModelIndex& index, int role) const {
    Field* f = fieldAt(index.column());
    // An invalid index has column -1, for which fieldAt already returns null.
    if (!f || !index.isValid()) return QVariant();
    Dataset* ds = dataSet();
    switch (role) {
    case Qt::DisplayRole:
        // Boolean cells show no text; they are drawn from CheckStateRole as a check box.
        if (f->type() == FieldType::Boolean) return QVariant();
        return ds->displayTextAt(index.row(), *f);
    case Qt::EditRole: {
        const QVariant v = ds->valueAt(index.row(), *f);
        // A Boolean editor gets a real bool, with null read as false; other types get plain text
        // (decimal comma) rather than the display format.
        if (f->type() == FieldType::Boolean) return v.isNull() ? false : v.toBool();
        return Field::plainText(f->type(), v);
    }
    case Qt::CheckStateRole:
        if (f->type() == FieldType::Boolean)
            return ds->valueAt(index.row(), *f).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    // Every numeric type, money included, is right-aligned; everything else is left-aligned.
    case Qt::TextAlignmentRole:
        switch (f->type()) {
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::AutoInc:
        case FieldType::Float:
        case FieldType::Currency:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Field* f = fieldAt(index.column());
    Dataset* ds = dataSet();
    if (!f || !ds || !index.isValid()) return false;
    try {
        // The edit goes to the dataset's current row, so the dataset is moved to the cell's row
        // first; edit is entered only when not already editing.
        if (ds->recNo() != index.row()) ds->moveTo(index.row());
        if (!ds->isEditing()) ds->edit();
        // A check box sends Qt::Checked as an int, a Boolean editor sends a bool, and anything
        // else is parsed as typed text, which can throw DbError.
        if (role == Qt::CheckStateRole)
            f->setValue(value.toInt() == Qt::Checked);
        else if (f->type() == FieldType::Boolean)
            f->setValue(value.toBool());
        else
            f->setAsString(value.toString());
        // The value is now in the field; it is not posted yet.
        return true;
    } catch (const std::exception& e) {
        // The view calls this from its editor: nothing may be thrown back into it.
        m_notifier.failure(e);
    } catch (...) {
        // An exception of unknown type carries no text, so a fixed message is told.
        m_notifier.error(QStringLiteral("Непредвиденная ошибка."));
    }
    return false;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= int(m_columns.size())) return QVariant();
        return m_columns[section].title;
    }
    Dataset* ds = dataSet();
    // Every row but the current one gets an empty vertical header. The current row shows one
    // marker for insert, one for edit and an arrow otherwise.
    if (!ds || section != ds->recNo()) return QString();
    switch (ds->state()) {
    case DatasetState::Insert:
        return QStringLiteral("*");
    case DatasetState::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field* f = fieldAt(index.column());
    Dataset* ds = dataSet();
    // Editable only when the dataset allows changes, the field is stored data (not calculated or
    // lookup) and neither field nor column is read-only. m_columns is indexed only after fieldAt
    // has proved the column in range.
    if (f && ds && ds->canModify() && f->isData() && !f->readOnly && !m_columns[index.column()].readOnly) {
        fl |= Qt::ItemIsEditable;
        if (f->type() == FieldType::Boolean) fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

void DatasetModel::onDatasetChanged() {
    // The rows are read anew, so a read failure may be told again.
    m_readFailureTold = false;
    beginResetModel();
    m_rows = datasetRowCount();
    endResetModel();
    Dataset* ds = dataSet();
    // Taken directly, without repainting: the reset already discarded every old header row.
    m_lastCurrent = ds ? ds->recNo() : -1;
    emit currentRowChanged(m_lastCurrent);
}

void DatasetModel::onRecordChanged() {
    Dataset* ds = dataSet();
    if (!ds || ds->recNo() < 0 || m_columns.empty()) return;
    // The whole current row is refreshed, every column, since field changes are routed here too.
    emit dataChanged(index(ds->recNo(), 0), index(ds->recNo(), int(m_columns.size()) - 1));
}

} // namespace db
