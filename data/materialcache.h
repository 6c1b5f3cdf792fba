#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace db {
class Dataset;
} // namespace db

namespace data {

// Full names and classes of materials, computed from the materials tree once and kept until the
// materials (or units) change. Grids draw these for every visible row; walking the tree each time
// would cost a climb per row per paint.
class MaterialCache {
public:
    MaterialCache(const db::Dataset& materials, const db::Dataset& units);

    bool exists(int key);
    QString fullName(int key);
    int materialClass(int key); // 1..3, 0 when no folder above carries a class
    double ratio(int key);
    QString unitName(int key); // empty when the material has no unit

private:
    struct Entry {
        bool exists = false;
        QString fullName;
        int cls = 0;
        double ratio = 0.0;
        QString unitName;
    };
    const Entry& entry(int key);

    const db::Dataset& m_materials;
    const db::Dataset& m_units;
    quint64 m_materialsGeneration = 0;
    quint64 m_unitsGeneration = 0;
    QHash<int, Entry> m_entries;
};

} // namespace data
