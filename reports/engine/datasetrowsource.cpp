/*
 * Adapts a db::Dataset to the RowSource interface. Each move and each read first checks that the
 * dataset is active, so an inactive dataset behaves as an empty one.
 */
#include "datasetrowsource.h"

#include "db/dataset.h"

namespace reports::engine {

void DatasetRowSource::first() {
    if (m_dataset.isActive()) m_dataset.first();
}

void DatasetRowSource::next() {
    if (m_dataset.isActive()) m_dataset.next();
}

bool DatasetRowSource::eof() const {
    return !m_dataset.isActive() || m_dataset.isEmpty() || m_dataset.eof();
}

QStringList DatasetRowSource::fieldNames() const {
    QStringList names;
    for (const auto& f : m_dataset.fields())
        names << f->name();
    return names;
}

QVariant DatasetRowSource::value(const QString& field) const {
    const db::Field* f = m_dataset.findField(field);
    // An unknown field, or a read past the last row, gives an empty QVariant.
    return f && !eof() ? f->value() : QVariant();
}

} // namespace reports::engine
