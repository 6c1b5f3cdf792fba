#pragma once

#include "core/notifier.h"
#include "db/datasource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace db {

struct GridColumn {
    QString fieldName;
    QString title; // may hold several levels separated by "|"
    int width = 64;
    bool readOnly = false;
    bool visible = true;
};

// Shows a dataset in a table view: one row per dataset row, one column per grid column. Cells are
// formatted only when the view asks for them; edits go through the dataset (edit, set, post later).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(DataSource* source, QObject* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    DataSource* dataSource() const { return m_source; }
    Dataset* dataSet() const { return m_source ? m_source->dataSet() : nullptr; }
    Field* fieldAt(int column) const;
    // Columns are derived from the dataset's visible fields when none were set.
    void useAllFields();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Where a value typed into a cell that the dataset refuses is told (the view wires it to the user).
    core::Notifier& notifier() { return m_notifier; }

signals:
    // The dataset's current row moved (or the rows were re-read).
    void currentRowChanged(int row);

private:
    void onDatasetChanged();
    void onRecordChanged();
    void onRowAboutToBeInserted(int row);
    void onRowInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved(int row);
    void followCurrent();
    int datasetRowCount() const;
    QVariant cellData(const QModelIndex& index, int role) const;
    int m_lastCurrent = -1;
    // The rows the view knows of: changed only between the begin and end of a reset, insert or remove.
    int m_rows = 0;
    // A row insert or remove announced to the view and not yet finished (-1: none).
    int m_pendingInsert = -1;
    int m_pendingRemove = -1;
    QPointer<DataSource> m_source;
    std::vector<core::Subscription> m_subscriptions; // to the source's events, ending with the model
    std::vector<GridColumn> m_columns;
    core::Notifier m_notifier;
    mutable bool m_readFailureTold = false;
};

} // namespace db
