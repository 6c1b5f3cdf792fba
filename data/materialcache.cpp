/*
 * Answers questions about one material (does it exist, its full tree name, class, ratio and unit
 * name) from a single cached entry per key, built the first time a key is asked for from the
 * materials and units datasets. Every accessor goes through entry(), which first compares both
 * datasets' generation counters with those last seen. If either differs, it drops all cached
 * entries, so a change to either book is seen on the next call.
 */
#include "data/materialcache.h"

#include "db/dataset.h"
#include "db/treeutils.h"

#include <cstdlib>

namespace data {

MaterialCache::MaterialCache(const db::Dataset& materials, const db::Dataset& units)
    : m_materials(materials), m_units(units) {}

const MaterialCache::Entry& MaterialCache::entry(int key) {
    if (m_materialsGeneration != m_materials.generation() || m_unitsGeneration != m_units.generation()) {
        m_entries.clear();
        m_materialsGeneration = m_materials.generation();
        m_unitsGeneration = m_units.generation();
    }
    auto it = m_entries.find(key);
    if (it != m_entries.end()) return *it;
    Entry e;
    if (m_materials.isActive()) {
        if (const db::Row* row = m_materials.findStoredRow(QStringLiteral("TMCID"), key)) {
            e.exists = true;
            e.fullName = db::TreeFullName(key, m_materials, QStringLiteral("TMCNm"), QStringLiteral("TMCID"),
                                          QStringLiteral("UpID"));
            const QVariant cls = db::TreeAncestorValue(key, m_materials, QStringLiteral("ClsID"),
                                                       QStringLiteral("TMCID"), QStringLiteral("UpID"));
            // The class is taken as an absolute value, so a folder carrying ClsID -2 gives class
            // 2; a material with no classed folder above it gets 0.
            e.cls = cls.isNull() ? 0 : std::abs(cls.toInt());
            const QVariant ratio = m_materials.storedValue(*row, m_materials.field(QStringLiteral("Ratio")));
            e.ratio = ratio.isNull() ? 0.0 : ratio.toDouble();
            const QVariant unit = m_materials.storedValue(*row, m_materials.field(QStringLiteral("Unt")));
            if (!unit.isNull() && m_units.isActive())
                if (const db::Row* u = m_units.findStoredRow(QStringLiteral("UntID"), unit))
                    e.unitName = m_units.storedValue(*u, m_units.field(QStringLiteral("UntNm"))).toString();
        } else {
            // A key with no row, or a closed materials book, is cached as well: exists stays false
            // and the name is "?". It is not looked for again until a generation changes.
            e.fullName = QStringLiteral("?");
        }
    } else {
        e.fullName = QStringLiteral("?");
    }
    return *m_entries.insert(key, e);
}

bool MaterialCache::exists(int key) {
    return entry(key).exists;
}
QString MaterialCache::fullName(int key) {
    return entry(key).fullName;
}
int MaterialCache::materialClass(int key) {
    return entry(key).cls;
}
double MaterialCache::ratio(int key) {
    return entry(key).ratio;
}
QString MaterialCache::unitName(int key) {
    return entry(key).unitName;
}

} // namespace data
