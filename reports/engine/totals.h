#pragma once

#include "expression.h"
#include "reporttemplate.h"

#include <QHash>
#include <QVariant>

namespace reports::engine {

// The running values of a report's aggregates (COUNT, SUM, AVG, MIN, MAX), each aggregate of a template
// counted on its own. A copy is a snapshot: the builder keeps one to take back a row that moves to the
// next sheet.
class Totals {
public:
    // A row, for COUNT without an argument.
    void countRow(const Node& aggregate);
    // A row's value of the aggregate's argument. A null is left out (COUNT does not count it either);
    // SUM and AVG add the value up (EvalError when it cannot be added), MIN and MAX compare it.
    void add(const Node& aggregate, const QVariant& value);
    // The value over the rows since the last reset: COUNT, SUM and AVG of no rows are 0, MIN and MAX null.
    QVariant value(const Node& aggregate) const;
    void reset(const Node& aggregate);
    void clear() { m_acc.clear(); }

private:
    struct Accumulator {
        qlonglong count = 0;
        QVariant sum, min, max;
    };
    QHash<const Node*, Accumulator> m_acc;
};

// Whether a band's aggregates start again after it prints: a footer (of a master, detail, group or
// page) totals the rows above it, so the next one counts from nothing.
bool resetsItsTotals(BandKind kind);

} // namespace reports::engine
