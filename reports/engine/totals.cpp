/*
 * Keeps one accumulator per aggregate node, keyed by the node's address, so equal expressions in
 * two places count separately. countRow and add feed an accumulator, value reads it, and reset and
 * clear return it to the empty state.
 */
#include "totals.h"

#include "value.h"

namespace reports::engine {

void Totals::countRow(const Node& aggregate) {
    ++m_acc[&aggregate].count;
}

void Totals::add(const Node& aggregate, const QVariant& value) {
    if (value.isNull()) return;
    Accumulator& a = m_acc[&aggregate];
    ++a.count;
    if (aggregate.name == QLatin1String("SUM") || aggregate.name == QLatin1String("AVG"))
        a.sum = reports::engine::add(a.sum.isNull() ? QVariant(qlonglong(0)) : a.sum, value);
    // MIN and MAX are kept for every aggregate, and value returns the one its name asks for.
    if (a.min.isNull() || compare(value, a.min) < 0) a.min = value;
    if (a.max.isNull() || compare(value, a.max) > 0) a.max = value;
}

QVariant Totals::value(const Node& aggregate) const {
    const Accumulator a = m_acc.value(&aggregate);
    const QString& name = aggregate.name;
    if (name == QLatin1String("COUNT")) return a.count;
    if (name == QLatin1String("SUM")) return a.sum.isNull() ? QVariant(qlonglong(0)) : a.sum;
    if (name == QLatin1String("AVG"))
        return a.count == 0 ? QVariant(qlonglong(0)) : divide(a.sum, QVariant(a.count));
    return name == QLatin1String("MIN") ? a.min : a.max;
}

void Totals::reset(const Node& aggregate) {
    m_acc.remove(&aggregate);
}

bool resetsItsTotals(BandKind kind) {
    switch (kind) {
    case BandKind::MasterFooter:
    case BandKind::DetailFooter:
    case BandKind::GroupFooter:
    case BandKind::PageFooter:
        return true;
    default:
        return false;
    }
}

} // namespace reports::engine
