#pragma once

#include "db/dataset.h"

#include "core/event.h"

#include <QObject>

namespace db {

// Binds controls to a dataset: follows the dataset's change events and announces them one by one, to
// the grids' models and the bound controls, which subscribe to the events they show.
//
// It stays a QObject only for its lifetime: windows make their data sources as children, and controls
// hold them by QPointer, so that a control outliving its window's data source sees it gone.
class DataSource : public QObject {
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataSet() const { return m_dataset; }
    // Announces datasetChanged (also when the dataset goes away).
    void setDataSet(Dataset* dataset);
    // Controls may put the dataset into edit state when the user types.
    bool autoEdit = true;

    core::Event<Field*> fieldChanged;
    core::Event<> recordChanged;
    core::Event<> datasetChanged;
    // One row appeared at or went from a position; the current row may have moved with it.
    core::Event<int> rowAboutToBeInserted;
    core::Event<int> rowInserted;
    core::Event<int> rowAboutToBeRemoved;
    core::Event<int> rowRemoved;
    core::Event<> scrolled;
    core::Event<> stateChanged;
    // The dataset is about to save its current row or leave it: a control holding typed text that is
    // not in the row yet writes it now.
    core::Event<> updateRecord;

private:
    void dataEvent(DataEvent event, Field* field, int row);

    Dataset* m_dataset = nullptr;
    core::Subscription m_changes, m_gone;
};

} // namespace db
