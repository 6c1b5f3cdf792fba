#pragma once

#include "db/datasetmodel.h"

#include <QTableView>
#include <vector>

namespace controls {

// A grid over a dataset: one row per dataset row, the current row of the grid is the dataset's current
// row and the other way round. Cells are formatted only for the rows on screen.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    db::Dataset* dataSet() const { return m_source ? m_source->dataSet() : nullptr; }
    void setColumns(const std::vector<db::GridColumn>& columns);
    db::DatasetModel* datasetModel() const { return m_model; }
    // Read-only grids never open an editor.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // Writes what is typed in the open editor of the current row's cell into the row, as leaving the cell
    // does; the editor stays open. The dataset asks for it before it saves the row or leaves it, so any
    // command that saves or moves (a button, a menu, another row, another page) keeps the typing.
    void commitOpenEditor();
    // The column that takes the width the other columns leave free, so that a long text is not cut while
    // the grid has room; it never becomes narrower than it was set (or resized by the user). -1: none.
    void setFillColumn(int column);
    int fillColumn() const { return m_fillColumn; }

signals:
    void rowDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followDataset(int row);
    void followGrid(const QModelIndex& current, const QModelIndex& previous);
    void applyWidths();
    void columnResized(int column, int newWidth);
    void fillSpareWidth();

    db::DataSource* m_source = nullptr;
    core::Subscription m_updateRecord;
    db::DatasetModel* m_model = nullptr;
    core::Subscription m_modelNotices; // the model's refusals of typed values, shown as message boxes
    bool m_syncing = false;
    bool m_readOnly = false;
    int m_fillColumn = -1;
    int m_fillBaseWidth = 0; // the fill column's own width, without the spare width it took
    bool m_filling = false;
};

} // namespace controls
