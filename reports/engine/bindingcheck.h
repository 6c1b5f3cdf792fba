#pragma once

#include "expression.h"
#include "pageplan.h"
#include "reportbindings.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace reports::engine {

// What a template's expressions use, gathered while checking them: what the preparing reads, sums and
// whether it must count the pages first.
struct TemplateUses {
    QHash<QString, QSet<QString>> fields; // dataset (lower case) → field names as the source has them
    QHash<const Band*, std::vector<const Node*>> aggregatesOfData;  // counted at each row of that band
    QHash<const Band*, std::vector<const Node*>> aggregatesOfOwner; // shown by that band
    bool needsTotalPages = false; // a text shows TotalPages (and no variable of that name is bound)
};

// Checks that everything a planned page names is bound: datasets, their fields, variables, functions,
// child bands (and that child chains end), anchors, and the data band of each aggregate (named, the
// band itself, the data band of a footer, or the band of the dataset its argument reads). The first
// missing name is a ReportError naming `file`, the line and the name. Adds what it finds to `uses`.
void checkBindings(const PagePlan& plan, const ReportBindings& bindings, const QString& file,
                   TemplateUses& uses);

} // namespace reports::engine
