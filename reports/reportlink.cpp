/*
 * Binds a named link to a dataset by building a row source over it; names() lists every name a
 * template may look those rows up by, and is empty while unbound.
 */
#include "reports/reportlink.h"

#include "db/dataset.h"

namespace reports {

void ReportLink::bind(db::Dataset& dataset, const QStringList& moreNames) {
    m_dataset = &dataset;
    m_moreNames = moreNames;
    // Binding again replaces the previous source and names.
    m_source = std::make_unique<reports::engine::DatasetRowSource>(dataset);
}

void ReportLink::unbind() {
    m_source.reset();
    m_dataset = nullptr;
    m_moreNames.clear();
}

QStringList ReportLink::names() const {
    if (!m_dataset) return {};
    return QStringList{m_name, m_dataset->name()} + m_moreNames;
}

} // namespace reports
