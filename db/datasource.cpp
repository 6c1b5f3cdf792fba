/*
 * Relays a dataset's single DataChanged callback as separate events, one per DataEvent kind.
 * setDataSet holds two subscriptions on the current dataset, one for its changes and one for its
 * destruction, and replaces both when the dataset changes. Listeners learn of every switch,
 * including the dataset going away, through datasetChanged.
 */
#include "db/datasource.h"

namespace db {

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataSet(dataset);
}

DataSource::~DataSource() = default;

void DataSource::setDataSet(Dataset* dataset) {
    // Setting the same dataset again does nothing, so no reset is announced.
    if (m_dataset == dataset) return;
    // Old subscriptions end before the pointer changes, so the old dataset's events stop reaching
    // listeners.
    m_changes.disconnect();
    m_gone.disconnect();
    m_dataset = dataset;
    if (m_dataset) {
        m_changes = m_dataset->DataChanged.subscribe(
            [this](DataEvent event, Field* field, int row) { dataEvent(event, field, row); });
        // On destruction both subscriptions end and the pointer is cleared before datasetChanged,
        // so listeners calling dataSet() then get null.
        m_gone = m_dataset->Destroyed.subscribe([this](Dataset&) {
            m_changes.disconnect();
            m_gone.disconnect();
            m_dataset = nullptr;
            datasetChanged();
        });
    }
    // Announced for a null dataset too.
    datasetChanged();
}

void DataSource::dataEvent(DataEvent event, Field* field, int row) {
    // field matters only for FieldChanged, and row only for the four row events.
    switch (event) {
    case DataEvent::FieldChanged:
        fieldChanged(field);
        break;
    case DataEvent::RecordChanged:
        recordChanged();
        break;
    case DataEvent::DatasetChanged:
        datasetChanged();
        break;
    case DataEvent::RowAboutToBeInserted:
        rowAboutToBeInserted(row);
        break;
    case DataEvent::RowInserted:
        rowInserted(row);
        break;
    case DataEvent::RowAboutToBeRemoved:
        rowAboutToBeRemoved(row);
        break;
    case DataEvent::RowRemoved:
        rowRemoved(row);
        break;
    case DataEvent::Scrolled:
        scrolled();
        break;
    case DataEvent::StateChanged:
        stateChanged();
        break;
    case DataEvent::UpdateRecord:
        updateRecord();
        break;
    }
}

} // namespace db
