#include "datasourcelink.h"

#include "db/datasource.h"

void TDataSourceLink::setDataSource(data::DataSource* source) {
    if (m_source == source) return;
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        using data::DataSource;
        connect(source, &DataSource::datasetChanged, this, [this] {
            // Rows re-read, filtered or sorted, unless the dataset itself came or went.
            if (!switched()) dataChange(nullptr);
        });
        // Edit and browse come and go without changing what is shown.
        connect(source, &DataSource::stateChanged, this, [this] { switched(); });
        connect(source, &DataSource::destroyed, this, [this] {
            m_source = nullptr;
            switched();
        });
        connect(source, &DataSource::fieldChanged, this, &TDataSourceLink::dataChange);
        for (auto signal : {&DataSource::recordChanged, &DataSource::scrolled})
            connect(source, signal, this, [this] { dataChange(nullptr); });
        for (auto signal : {&DataSource::rowInserted, &DataSource::rowRemoved})
            connect(source, signal, this, [this] { dataChange(nullptr); });
    }
    m_lastDataset = dataSet();
    m_lastActive = isActive();
    if (OnActiveChange) OnActiveChange();
}

data::Dataset* TDataSourceLink::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

bool TDataSourceLink::isActive() const {
    const data::Dataset* ds = dataSet();
    return ds && ds->isActive();
}

bool TDataSourceLink::switched() {
    const data::Dataset* ds = dataSet();
    const bool active = isActive();
    if (ds == m_lastDataset && active == m_lastActive) return false;
    m_lastDataset = ds;
    m_lastActive = active;
    if (OnActiveChange) OnActiveChange();
    return true;
}

void TDataSourceLink::dataChange(data::Field* field) {
    if (OnDataChange && isActive()) OnDataChange(field);
}
