#pragma once

#include "reporttemplate.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace reports::engine {

// A data band with its header, groups, footer and the detail sections printed for each of its rows.
struct Section {
    const Band* header = nullptr;
    std::vector<std::pair<const Band*, const Band*>> groups; // header, footer; outermost first
    const Band* data = nullptr;
    const Band* footer = nullptr;
    std::vector<Section> details;
};

// One step of a page's flow: a title or summary band, or a data section.
struct FlowItem {
    const Band* band = nullptr; // a title or summary
    Section section;            // otherwise
};

// Which bands of a template page belong together, in the order the page prints them.
struct PagePlan {
    const TemplatePage* page = nullptr;
    const Band* pageHeader = nullptr;
    const Band* pageFooter = nullptr;
    std::vector<const Band*> overlays;
    std::vector<FlowItem> flow;
    QHash<QString, const Band*> bands;            // by name
    QHash<const Band*, const Band*> dataOfFooter; // footers and group footers → their data band
};

bool isDataBand(const Band& band);

// Groups a template page's bands as they stand in the file: a master header and group headers go with
// the next masterData band, group footers close the innermost open group, footers follow their data
// band, detail bands belong to the masterData band above them. A band out of place is a ReportError
// naming `file`, its line and its name. The plan points into `page`, which must outlive it.
PagePlan planPage(const TemplatePage& page, const QString& file);

} // namespace reports::engine
