#pragma once

#include "core/event.h"

#include <QObject>
#include <QPointer>
#include <vector>

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

namespace controls {

// A control's link to a data source: tells the control when the dataset behind it becomes active or
// inactive (opened, closed, replaced, gone) and when the data it shows may have changed (another row,
// a field, a whole row, rows re-read). The lookup edit holds two: one to the field it is bound to and
// one to the table it looks values up in. A QObject for the source's going away (QObject::destroyed).
class TDataSourceLink : public QObject {
public:
    TDataSourceLink() = default;

    db::DataSource* dataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    // The dataset of the source, or null.
    db::Dataset* dataSet() const;
    // The source has a dataset and it is open.
    bool isActive() const;

    // The dataset became active or inactive, or another dataset took its place.
    core::Event<> OnActiveChange;
    // The data may have changed: `field` when one field of the current row got a value, null for
    // anything wider.
    core::Event<db::Field*> OnDataChange;

private:
    // Tells OnActiveChange when the dataset or its being open changed; true then.
    bool switched();
    void dataChange(db::Field* field);

    QPointer<db::DataSource> m_source;
    std::vector<core::Subscription> m_sourceEvents;
    const db::Dataset* m_lastDataset = nullptr;
    bool m_lastActive = false;
};

} // namespace controls
