/*
 * Turns a data source's events into two link events. OnActiveChange fires when the dataset, or
 * whether it is open, differs from what was last seen; OnDataChange fires for anything that may
 * change the shown data while the dataset is active. switched compares the current dataset and
 * active flag with m_lastDataset and m_lastActive, so repeated events fire OnActiveChange only on
 * a real change. The subscriptions are held in m_sourceEvents and end when the source is replaced
 * or destroyed.
 */
#include "datasourcelink.h"

#include "db/datasource.h"

namespace controls {

void TDataSourceLink::setDataSource(db::DataSource* source) {
    // Setting the same source again does nothing, not even an OnActiveChange.
    if (m_source == source) return;
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    // Clearing the subscriptions ends those to the old source before any new one is taken.
    m_sourceEvents.clear();
    m_source = source;
    if (source) {
        auto keep = [this](core::Subscription s) { m_sourceEvents.push_back(std::move(s)); };
        keep(source->datasetChanged.subscribe([this] {
            // Rows re-read, filtered or sorted, unless the dataset itself came or went.
            if (!switched()) dataChange(nullptr);
        }));
        // Edit and browse come and go without changing what is shown.
        keep(source->stateChanged.subscribe([this] { switched(); }));
        connect(source, &QObject::destroyed, this, [this] {
            // On destruction the subscriptions are dropped and the source pointer cleared, so
            // switched sees no dataset and reports the loss.
            m_sourceEvents.clear();
            m_source = nullptr;
            switched();
        });
        keep(source->fieldChanged.subscribe([this](db::Field* field) { dataChange(field); }));
        for (core::Event<>* event : {&source->recordChanged, &source->scrolled})
            keep(event->subscribe([this] { dataChange(nullptr); }));
        for (core::Event<int>* event : {&source->rowInserted, &source->rowRemoved})
            keep(event->subscribe([this](int) { dataChange(nullptr); }));
    }
    m_lastDataset = dataSet();
    m_lastActive = isActive();
    // OnActiveChange fires on every source change, so a control always hears once about a new
    // source, even a null or closed one.
    OnActiveChange();
}

db::Dataset* TDataSourceLink::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

bool TDataSourceLink::isActive() const {
    const db::Dataset* ds = dataSet();
    return ds && ds->isActive();
}

bool TDataSourceLink::switched() {
    const db::Dataset* ds = dataSet();
    const bool active = isActive();
    if (ds == m_lastDataset && active == m_lastActive) return false;
    m_lastDataset = ds;
    m_lastActive = active;
    OnActiveChange();
    return true;
}

void TDataSourceLink::dataChange(db::Field* field) {
    // Changes to an inactive dataset are not passed on; the control learns of that state through
    // OnActiveChange instead.
    if (isActive()) OnDataChange(field);
}

} // namespace controls
