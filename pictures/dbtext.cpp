/*
 * Shows one field of a data source's current row as plain text. setDataSource subscribes to the
 * source's events, and each of them calls refresh, which looks the field up again and reads its
 * display text.
 */
#include "dbtext.h"

#include "db/datasource.h"

namespace pictures {

TDBText::TDBText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void TDBText::setDataSource(db::DataSource* source) {
    if (m_dataSource == source) return;
    // Dropping the old subscriptions first stops the former source from refreshing this label.
    m_sourceEvents.clear();
    m_dataSource = source;
    if (source) {
        auto keep = [this](core::Subscription s) { m_sourceEvents.push_back(std::move(s)); };
        for (core::Event<>* event :
             {&source->recordChanged, &source->datasetChanged, &source->scrolled, &source->stateChanged})
            keep(event->subscribe([this] { refresh(); }));
        keep(source->fieldChanged.subscribe([this](db::Field* f) {
            // A null field or the bound field triggers a refresh; changes to any other field are
            // ignored.
            if (!f || f == field()) refresh();
        }));
        for (core::Event<int>* event : {&source->rowRemoved, &source->rowInserted})
            keep(event->subscribe([this](int) { refresh(); }));
    }
    refresh();
}

void TDBText::setDataField(const QString& name) {
    m_dataField = name;
    refresh();
}

db::Field* TDBText::field() const {
    db::Dataset* ds = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (!ds || !ds->isActive() || m_dataField.isEmpty()) return nullptr;
    return ds->findField(m_dataField);
}

void TDBText::refresh() {
    const db::Field* f = field();
    setText(f ? f->displayText() : QString());
}

} // namespace pictures
