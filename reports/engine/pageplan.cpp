/*
 * Builds a PagePlan in one pass over the page's bands, in template order. Page headers, page
 * footers and overlays are stored apart. Master, group and detail headers wait in pending slots
 * until the data band they belong to arrives. `master` points to the most recently opened section,
 * so footers and detail bands attach to it; title, summary, master header and group header bands
 * close that section. Structural errors go through failInTemplate with the band's line.
 */
#include "pageplan.h"

#include "reporterror.h"

namespace reports::engine {

bool isDataBand(const Band& band) {
    return band.kind == BandKind::MasterData || band.kind == BandKind::DetailData;
}

PagePlan planPage(const TemplatePage& page, const QString& file) {
    PagePlan p;
    p.page = &page;
    const Band* pendingHeader = nullptr;
    const Band* pendingDetailHeader = nullptr;
    std::vector<const Band*> pendingGroups;
    Section* master = nullptr;
    for (const Band& b : page.bands) {
        // Bands without a name are left out of the name index.
        if (!b.name.isEmpty()) p.bands.insert(b.name, &b);
        switch (b.kind) {
        case BandKind::PageHeader:
            p.pageHeader = &b;
            break;
        case BandKind::PageFooter:
            p.pageFooter = &b;
            break;
        case BandKind::Child:
            break;
        case BandKind::Overlay:
            p.overlays.push_back(&b);
            break;
        case BandKind::Title:
        case BandKind::Summary:
            // A title or summary becomes a flow item of its own.
            p.flow.push_back({&b, {}});
            master = nullptr;
            break;
        case BandKind::MasterHeader:
            pendingHeader = &b;
            // Closing the section here means a footer after a new header cannot attach to the
            // previous data band.
            master = nullptr;
            break;
        case BandKind::GroupHeader:
            pendingGroups.push_back(&b);
            master = nullptr;
            break;
        case BandKind::MasterData: {
            FlowItem item;
            item.section.header = pendingHeader;
            item.section.data = &b;
            // Pending group headers become this section's groups in template order (outermost
            // first), each with no footer yet.
            for (const Band* g : pendingGroups)
                item.section.groups.push_back({g, nullptr});
            pendingHeader = nullptr;
            pendingGroups.clear();
            p.flow.push_back(std::move(item));
            // The pointer goes into the vector's last element. Every later push_back into flow
            // either clears `master` or replaces it, so the pointer is never used after the vector
            // reallocates.
            master = &p.flow.back().section;
            break;
        }
        case BandKind::GroupFooter: {
            std::pair<const Band*, const Band*>* open = nullptr;
            // The search runs from the innermost group that has no footer yet. Example: headers
            // G1, G2 followed by two footers give the first footer to G2 and the second to G1.
            if (master)
                for (auto g = master->groups.rbegin(); g != master->groups.rend() && !open; ++g)
                    if (!g->second) open = &*g;
            if (!open)
                failInTemplate(file, b.line,
                               QStringLiteral("у подвала группы «%1» нет заголовка группы").arg(b.name));
            open->second = &b;
            // Aggregates in a group footer are counted over the section's master data band.
            p.dataOfFooter.insert(&b, master->data);
            break;
        }
        case BandKind::MasterFooter:
            if (!master)
                failInTemplate(file, b.line,
                               QStringLiteral("подвал «%1» не следует за полосой masterData").arg(b.name));
            master->footer = &b;
            p.dataOfFooter.insert(&b, master->data);
            break;
        case BandKind::DetailHeader:
            pendingDetailHeader = &b;
            break;
        case BandKind::DetailData: {
            if (!master)
                failInTemplate(file, b.line,
                               QStringLiteral("полоса «%1» не следует за полосой masterData").arg(b.name));
            Section d;
            d.header = pendingDetailHeader;
            d.data = &b;
            pendingDetailHeader = nullptr;
            // A detail header is consumed only by the next detail data band.
            master->details.push_back(d);
            break;
        }
        case BandKind::DetailFooter:
            if (!master || master->details.empty())
                failInTemplate(file, b.line,
                               QStringLiteral("подвал «%1» не следует за полосой detailData").arg(b.name));
            master->details.back().footer = &b;
            // A detail footer attaches to the latest detail section, and its aggregates are
            // counted over that detail data band.
            p.dataOfFooter.insert(&b, master->details.back().data);
            break;
        }
    }
    // A master header or group header still pending at the end of the page has no data band, and
    // the plan fails.
    if (pendingHeader)
        failInTemplate(file, pendingHeader->line,
                       QStringLiteral("за заголовком «%1» нет полосы masterData").arg(pendingHeader->name));
    if (!pendingGroups.empty())
        failInTemplate(file, pendingGroups.front()->line,
                       QStringLiteral("за заголовком группы «%1» нет полосы masterData")
                           .arg(pendingGroups.front()->name));
    return p;
}

} // namespace reports::engine
