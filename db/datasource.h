#pragma once

#include "db/dataset.h"

#include <QObject>

namespace data {

// Binds controls to a dataset: turns the dataset's events into signals.
class DataSource : public QObject, public DataLink {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataSet() const { return m_dataset; }
    void setDataSet(Dataset* dataset);
    // Controls may put the dataset into edit state when the user types.
    bool autoEdit = true;

    void dataEvent(DataEvent event, Field* field, int row) override;
    void datasetDestroyed(Dataset* dataset) override;

signals:
    void fieldChanged(data::Field* field);
    void recordChanged();
    void datasetChanged();
    // One row appeared at or went from a position; the current row may have moved with it.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void scrolled();
    void stateChanged();
    // The dataset is about to save its current row or leave it: a control holding typed text that is
    // not in the row yet writes it now.
    void updateRecord();

private:
    Dataset* m_dataset = nullptr;
};

} // namespace data
