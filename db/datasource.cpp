#include "db/datasource.h"

namespace data {

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataSet(dataset);
}

DataSource::~DataSource() {
    if (m_dataset) m_dataset->removeLink(this);
}

void DataSource::setDataSet(Dataset* dataset) {
    if (m_dataset == dataset) return;
    if (m_dataset) m_dataset->removeLink(this);
    m_dataset = dataset;
    if (m_dataset) m_dataset->addLink(this);
    emit datasetChanged();
}

void DataSource::datasetDestroyed(Dataset* dataset) {
    if (m_dataset != dataset) return;
    m_dataset = nullptr;
    emit datasetChanged();
}

void DataSource::dataEvent(DataEvent event, Field* field, int row) {
    switch (event) {
    case DataEvent::FieldChanged:
        emit fieldChanged(field);
        break;
    case DataEvent::RecordChanged:
        emit recordChanged();
        break;
    case DataEvent::DatasetChanged:
        emit datasetChanged();
        break;
    case DataEvent::RowAboutToBeInserted:
        emit rowAboutToBeInserted(row);
        break;
    case DataEvent::RowInserted:
        emit rowInserted(row);
        break;
    case DataEvent::RowAboutToBeRemoved:
        emit rowAboutToBeRemoved(row);
        break;
    case DataEvent::RowRemoved:
        emit rowRemoved(row);
        break;
    case DataEvent::Scrolled:
        emit scrolled();
        break;
    case DataEvent::StateChanged:
        emit stateChanged();
        break;
    case DataEvent::UpdateRecord:
        emit updateRecord();
        break;
    }
}

} // namespace data
