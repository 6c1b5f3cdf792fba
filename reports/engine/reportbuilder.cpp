#include "reportbuilder.h"

#include "reporterror.h"
#include "textmetrics.h"
#include "value.h"

#include <QDate>
#include <QFile>
#include <QPixmap>
#include <QSet>
#include <algorithm>

namespace reports::engine {

namespace {

constexpr double Eps = 0.001;
// Room above and below the lines of a text that grows to fit.
constexpr double TextVerticalRoom = 0.5;

// A data band with its header, groups, footer and the detail sections printed for each of its rows.
struct Section {
    const Band* header = nullptr;
    std::vector<std::pair<const Band*, const Band*>> groups; // header, footer; outermost first
    const Band* data = nullptr;
    const Band* footer = nullptr;
    std::vector<Section> details;
};

struct FlowItem {
    const Band* band = nullptr; // a title or summary
    Section section;            // otherwise
};

struct PagePlan {
    const TemplatePage* page = nullptr;
    const Band* pageHeader = nullptr;
    const Band* pageFooter = nullptr;
    std::vector<const Band*> overlays;
    std::vector<FlowItem> flow;
    QHash<QString, const Band*> bands;            // by name
    QHash<const Band*, const Band*> dataOfFooter; // footers and group footers → their data band
};

struct Accumulator {
    qlonglong count = 0;
    QVariant sum, min, max;
};

struct LaidBand {
    double height = 0;
    std::vector<PreparedItem> items;
};

class Builder : public EvalContext {
public:
    Builder(const ReportTemplate& t, const ReportBindings& b) : m_t(t), m_b(b) {}

    PreparedReport run() {
        for (const TemplatePage& page : m_t.pages)
            m_plans.push_back(plan(page));
        for (const PagePlan& p : m_plans)
            validate(p);
        // With "page N of M" a first pass counts the pages: it lays out only what decides where the pages
        // break (the heights of the texts that grow) and keeps no items.
        m_counting = m_needsTotal;
        runPass();
        if (m_counting) {
            m_counting = false;
            m_totalPages = int(m_out.pages.size());
            runPass();
        }
        return std::move(m_out);
    }

    // --- EvalContext
    QVariant field(const QString& dataset, const QString& name) override {
        const QString& ds = lowerCase(dataset);
        const auto row = m_rows.constFind(ds);
        if (row != m_rows.cend()) return row->value(lowerCase(name));
        RowSource* src = m_b.sources.value(ds);
        return src ? src->value(name) : QVariant();
    }

    QVariant variable(const QString& name) override {
        const auto v = m_b.variables.constFind(name);
        if (v != m_b.variables.cend()) return (*v) ? (*v)() : QVariant();
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) return m_pageNo;
        if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) return m_totalPages;
        if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) return m_line;
        if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) return QDate::currentDate();
        return {};
    }

    QVariant call(const QString& name, const QVariantList& args) override {
        const UserFunction f = m_b.functions.value(name);
        return f ? f(args) : QVariant();
    }

    QVariant aggregate(const Node& node) override {
        const Accumulator a = m_acc.value(&node);
        if (node.name == QLatin1String("COUNT")) return a.count;
        if (node.name == QLatin1String("SUM")) return a.sum.isNull() ? QVariant(qlonglong(0)) : a.sum;
        if (node.name == QLatin1String("AVG"))
            return a.count == 0 ? QVariant(qlonglong(0)) : divide(a.sum, QVariant(a.count));
        return node.name == QLatin1String("MIN") ? a.min : a.max;
    }

private:
    [[noreturn]] void fail(int line, const QString& text) const {
        throw ReportError::inTemplate(m_t.file, line, text);
    }

    static bool isData(const Band* b) {
        return b->kind == BandKind::MasterData || b->kind == BandKind::DetailData;
    }

    // --- the plan of a template page: which bands belong together
    PagePlan plan(const TemplatePage& page) {
        PagePlan p;
        p.page = &page;
        const Band* pendingHeader = nullptr;
        const Band* pendingDetailHeader = nullptr;
        std::vector<const Band*> pendingGroups;
        Section* master = nullptr;
        for (const Band& b : page.bands) {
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
                p.flow.push_back({&b, {}});
                master = nullptr;
                break;
            case BandKind::MasterHeader:
                pendingHeader = &b;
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
                for (const Band* g : pendingGroups)
                    item.section.groups.push_back({g, nullptr});
                pendingHeader = nullptr;
                pendingGroups.clear();
                p.flow.push_back(std::move(item));
                master = &p.flow.back().section;
                break;
            }
            case BandKind::GroupFooter: {
                std::pair<const Band*, const Band*>* open = nullptr;
                if (master)
                    for (auto g = master->groups.rbegin(); g != master->groups.rend() && !open; ++g)
                        if (!g->second) open = &*g;
                if (!open)
                    fail(b.line, QStringLiteral("у подвала группы «%1» нет заголовка группы").arg(b.name));
                open->second = &b;
                p.dataOfFooter.insert(&b, master->data);
                break;
            }
            case BandKind::MasterFooter:
                if (!master)
                    fail(b.line, QStringLiteral("подвал «%1» не следует за полосой masterData").arg(b.name));
                master->footer = &b;
                p.dataOfFooter.insert(&b, master->data);
                break;
            case BandKind::DetailHeader:
                pendingDetailHeader = &b;
                break;
            case BandKind::DetailData: {
                if (!master)
                    fail(b.line, QStringLiteral("полоса «%1» не следует за полосой masterData").arg(b.name));
                Section d;
                d.header = pendingDetailHeader;
                d.data = &b;
                pendingDetailHeader = nullptr;
                master->details.push_back(d);
                break;
            }
            case BandKind::DetailFooter:
                if (!master || master->details.empty())
                    fail(b.line, QStringLiteral("подвал «%1» не следует за полосой detailData").arg(b.name));
                master->details.back().footer = &b;
                p.dataOfFooter.insert(&b, master->details.back().data);
                break;
            }
        }
        if (pendingHeader)
            fail(pendingHeader->line,
                 QStringLiteral("за заголовком «%1» нет полосы masterData").arg(pendingHeader->name));
        if (!pendingGroups.empty())
            fail(pendingGroups.front()->line,
                 QStringLiteral("за заголовком группы «%1» нет полосы masterData")
                     .arg(pendingGroups.front()->name));
        return p;
    }

    // --- everything the template names must be there
    void validate(const PagePlan& p) {
        for (const Band& b : p.page->bands) {
            if (isData(&b) && !b.dataset.isEmpty() && !m_b.sources.contains(b.dataset.toLower()))
                fail(b.line,
                     QStringLiteral("полоса «%1»: неизвестный набор данных «%2»").arg(b.name, b.dataset));
            if (!b.child.isEmpty()) {
                const Band* c = p.bands.value(b.child);
                if (!c || c->kind != BandKind::Child)
                    fail(b.line,
                         QStringLiteral("полоса «%1»: нет дочерней полосы «%2»").arg(b.name, b.child));
                // Each child prints its own child: a chain that comes back would never end.
                QSet<const Band*> chain{&b};
                for (; c && !c->child.isEmpty(); c = p.bands.value(c->child)) {
                    if (chain.contains(c))
                        fail(b.line, QStringLiteral("полоса «%1»: дочерние полосы замыкаются в круг на «%2»")
                                         .arg(b.name, c->name));
                    chain.insert(c);
                }
            }
            if (!b.anchor.isEmpty() && !p.bands.contains(b.anchor))
                fail(b.line, QStringLiteral("полоса «%1»: нет полосы привязки «%2»").arg(b.name, b.anchor));
            if (b.condition)
                validateExpression(p, b, *b.condition, b.line, QStringLiteral("полоса «%1»").arg(b.name));
            for (const ReportObject& o : b.objects) {
                const QString where = QStringLiteral("объект «%1»").arg(o.name);
                for (const TextPart& part : o.parts())
                    if (part.expr) validateExpression(p, b, *part.expr, o.line, where);
                if (o.source) validateExpression(p, b, *o.source, o.line, where);
            }
        }
    }

    const Band* dataBandOf(const PagePlan& p, const QString& dataset) const {
        for (const Band& b : p.page->bands)
            if (isData(&b) && b.dataset.compare(dataset, Qt::CaseInsensitive) == 0) return &b;
        return nullptr;
    }

    void validateExpression(const PagePlan& p, const Band& band, const Node& root, int line,
                            const QString& where) {
        visitNodes(root, [&](const Node& n) {
            switch (n.kind) {
            case Node::Kind::Field: {
                RowSource* src = m_b.sources.value(n.dataset.toLower());
                if (!src)
                    fail(line, QStringLiteral("%1: неизвестный набор данных «%2»").arg(where, n.dataset));
                const QStringList names = src->fieldNames();
                const qsizetype i = indexOfField(names, n.name);
                if (i < 0)
                    fail(line, QStringLiteral("%1: в наборе данных «%2» нет поля «%3»")
                                   .arg(where, n.dataset, n.name));
                m_usedFields[n.dataset.toLower()].insert(names.at(i));
                break;
            }
            case Node::Kind::Variable: {
                static const QStringList own{"page", "totalpages", "line", "date"};
                if (!m_b.variables.contains(n.name) && !own.contains(n.name.toLower()))
                    fail(line, QStringLiteral("%1: неизвестная переменная «%2»").arg(where, n.name));
                if (!m_b.variables.contains(n.name) &&
                    n.name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                    m_needsTotal = true;
                break;
            }
            case Node::Kind::Call:
                if (n.name != QLatin1String("IIF") && !m_b.functions.contains(n.name))
                    fail(line, QStringLiteral("%1: неизвестная функция «%2»").arg(where, n.name));
                break;
            case Node::Kind::Aggregate: {
                const Band* data = nullptr;
                if (!n.band.isEmpty()) {
                    data = p.bands.value(n.band);
                    if (!data || !isData(data))
                        fail(line,
                             QStringLiteral("%1: %2 — нет полосы данных «%3»").arg(where, n.name, n.band));
                } else if (isData(&band)) {
                    data = &band;
                } else if (p.dataOfFooter.contains(&band)) {
                    data = p.dataOfFooter.value(&band);
                } else if (!n.args.empty()) {
                    visitNodes(*n.args[0], [&](const Node& f) {
                        if (!data && f.kind == Node::Kind::Field) data = dataBandOf(p, f.dataset);
                    });
                }
                if (!data)
                    fail(line,
                         QStringLiteral(
                             "%1: неясно, по какой полосе данных считать %2; укажите ее вторым аргументом")
                             .arg(where, n.name));
                m_aggsOfData[data].push_back(&n);
                m_aggsOfOwner[&band].push_back(&n);
                break;
            }
            default:
                break;
            }
        });
    }

    // --- evaluation with the template's place in messages
    QVariant eval(const Node& n, const ReportObject& o) {
        try {
            return evaluate(n, *this);
        } catch (const EvalError& e) {
            fail(o.line, QStringLiteral("объект «%1»: %2").arg(o.name, e.text));
        }
    }
    QVariant eval(const Node& n, const Band& b) {
        try {
            return evaluate(n, *this);
        } catch (const EvalError& e) {
            fail(b.line, QStringLiteral("полоса «%1»: %2").arg(b.name, e.text));
        }
    }

    // --- text measured once: an object's font made once, and each text broken into lines once per object,
    // as the second pass (for the page count) and repeated values lay out the same texts again

    const MeasuredFont& fontOf(const ReportObject& o) {
        auto it = m_objectFonts.constFind(&o);
        if (it == m_objectFonts.cend()) it = m_objectFonts.insert(&o, &m_fonts(o.font));
        return **it;
    }

    const QStringList& linesOf(const ReportObject& o, const QString& text) {
        QHash<QString, QStringList>& known = m_lines[&o];
        auto it = known.constFind(text);
        if (it == known.cend())
            it = known.insert(text, breakLines(text, fontOf(o).font, o.rect.width() - 2 * o.padding, o.wrap));
        return *it;
    }

    // Names of datasets and fields compare without regard to case; each name is lowered once.
    const QString& lowerCase(const QString& name) {
        auto it = m_lowerCase.constFind(name);
        if (it == m_lowerCase.cend()) it = m_lowerCase.insert(name, name.toLower());
        return *it;
    }

    void readRow(const QString& dataset) {
        const QString& ds = lowerCase(dataset);
        RowSource* src = m_b.sources.value(ds);
        QHash<QString, QVariant>& row = m_rows[ds];
        row.clear();
        for (const QString& f : m_usedFields.value(ds))
            row.insert(lowerCase(f), src->value(f));
    }

    void accumulate(const Band* data) {
        for (const Node* n : m_aggsOfData.value(data)) {
            Accumulator& a = m_acc[n];
            if (n->args.empty()) {
                ++a.count;
                continue;
            }
            const QVariant v = eval(*n->args[0], *data);
            if (v.isNull()) continue;
            ++a.count;
            if (n->name == QLatin1String("SUM") || n->name == QLatin1String("AVG")) {
                try {
                    a.sum = add(a.sum.isNull() ? QVariant(qlonglong(0)) : a.sum, v);
                } catch (const EvalError& e) {
                    fail(data->line, QStringLiteral("полоса «%1»: %2: %3").arg(data->name, n->name, e.text));
                }
            }
            if (a.min.isNull() || compare(v, a.min) < 0) a.min = v;
            if (a.max.isNull() || compare(v, a.max) > 0) a.max = v;
        }
    }

    void resetOwned(const Band* band) {
        switch (band->kind) {
        case BandKind::MasterFooter:
        case BandKind::DetailFooter:
        case BandKind::GroupFooter:
        case BandKind::PageFooter:
            for (const Node* n : m_aggsOfOwner.value(band))
                m_acc.remove(n);
            break;
        default:
            break;
        }
    }

    // Whether the lines fit the object's box at the item's font: their height, and when the text does
    // not wrap, the longest line's width.
    bool fitsBox(const PreparedItem& it, double width, const ReportObject& o) {
        const MeasuredFont& f = m_fonts(it.font);
        if (it.lines.size() * f.lineHeight + TextVerticalRoom > o.rect.height() + Eps) return false;
        if (o.wrap) return true;
        for (const QString& line : it.lines)
            if (f.metrics.horizontalAdvance(line) / UnitsPerMm > width + Eps) return false;
        return true;
    }

    // Makes the font smaller in half-point steps, down to the object's smallest size, until the text
    // fits its box; a form's fixed cell keeps a long note whole instead of cutting it off.
    // At most one step per half point between the two sizes, whatever sizes the object was given.
    void shrinkToFit(PreparedItem& it, const QString& text, double width, const ReportObject& o) {
        const double room = (it.font.size - o.shrinkTo + Eps) / 0.5;
        const int steps = room > 0 ? int(std::min(room, 2 * limits::MaxFontSize)) : 0;
        for (int step = 0; step < steps && !fitsBox(it, width, o); ++step) {
            it.font.size -= 0.5;
            it.shrunk = true;
            it.lines = breakLines(text, m_fonts(it.font).font, width, o.wrap);
        }
    }

    // --- one band's objects with their final texts and sizes, relative to the band
    LaidBand layoutBand(const Band& band) {
        LaidBand out;
        const size_t n = band.objects.size();
        std::vector<double> growth(n, 0.0);
        out.items.reserve(n);
        for (const ReportObject& o : band.objects) {
            PreparedItem it;
            it.kind = o.kind;
            it.name = o.name;
            it.tag = o.tag;
            it.band = band.name;
            it.rect = o.rect;
            it.font = o.font;
            it.align = o.align;
            it.padding = o.padding;
            it.color = o.color;
            it.fill = o.fill;
            it.frame = o.frame;
            it.keepAspect = o.keepAspect;
            if (m_counting && !(o.kind == ObjectKind::Text && o.grow)) {
                // Its size is the template's: nothing of it decides where the page breaks.
            } else if (o.kind == ObjectKind::Text) {
                QString text;
                for (const TextPart& part : o.parts())
                    text += part.expr ? formatValue(eval(*part.expr, o), o.format) : part.literal;
                it.lines = linesOf(o, text);
                if (o.shrinkTo > 0) shrinkToFit(it, text, o.rect.width() - 2 * o.padding, o);
                if (o.grow) {
                    const double need = it.lines.size() * m_fonts(it.font).lineHeight + TextVerticalRoom;
                    growth[out.items.size()] = std::max(0.0, need - o.rect.height());
                }
            } else if (o.kind == ObjectKind::Picture) {
                it.image = o.image;
                if (o.source) it.image = toImage(eval(*o.source, o));
            }
            out.items.push_back(std::move(it));
        }
        // Objects below a grown object (overlapping it across) move down by its growth, in order from the
        // top.
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return band.objects[a].rect.top() < band.objects[b].rect.top();
        });
        std::vector<double> shift(n, 0.0);
        double designBottom = 0, finalBottom = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            const QRectF& r = band.objects[i].rect;
            for (size_t m = 0; m < k; ++m) {
                const size_t j = order[m];
                const QRectF& a = band.objects[j].rect;
                const bool below = a.bottom() <= r.top() + Eps;
                const bool across = a.left() < r.right() - Eps && r.left() < a.right() - Eps;
                if (below && across) shift[i] = std::max(shift[i], shift[j] + growth[j]);
            }
            designBottom = std::max(designBottom, r.bottom());
            finalBottom = std::max(finalBottom, r.bottom() + shift[i] + growth[i]);
        }
        out.height = band.height + std::max(0.0, finalBottom - std::max(designBottom, 0.0));
        // What reached the band's bottom edge goes with it: the frames of one row stay aligned.
        for (size_t i = 0; i < n; ++i) {
            const QRectF& r = band.objects[i].rect;
            PreparedItem& it = out.items[i];
            it.rect = QRectF(r.x(), r.y() + shift[i], r.width(), r.height() + growth[i]);
            if (r.bottom() >= band.height - Eps && band.height > 0) {
                if (r.height() < Eps)
                    it.rect.moveTop(out.height - r.height());
                else
                    it.rect.setBottom(out.height);
            }
            if (it.kind == ObjectKind::Line) it.line = QLineF(it.rect.topLeft(), it.rect.bottomRight());
        }
        return out;
    }

    static QImage toImage(const QVariant& v) {
        if (v.isNull()) return {};
        if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
        if (v.typeId() == QMetaType::QPixmap) return v.value<QPixmap>().toImage();
        if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) return QImage(v.toString());
        return {};
    }

    void place(LaidBand& lb, double y, const QString& band) {
        if (m_counting) return;
        m_bandTops.insert(band, y);
        const QPointF offset(m_plan->page->margins.left(), y);
        for (PreparedItem& it : lb.items) {
            it.rect.translate(offset);
            it.line.translate(offset);
            m_page->items.push_back(std::move(it));
        }
    }

    // --- pages
    void startPage() {
        ++m_pageNo;
        m_out.pages.push_back({});
        m_page = &m_out.pages.back();
        m_page->size = m_plan->page->size;
        m_y = m_plan->page->margins.top();
        m_bandTops.clear();
        m_limit = m_page->size.height() - m_plan->page->margins.bottom() -
                  (m_plan->pageFooter ? m_plan->pageFooter->height : 0);
        if (m_plan->pageHeader) printFixed(*m_plan->pageHeader);
        for (const Band* h : m_repeat)
            printFixed(*h);
        m_fresh = true;
    }

    // A band printed where the page needs it, without breaking the page.
    void printFixed(const Band& band) {
        BandEvent ev{band.name, band.kind, band.newPage, true};
        if (m_b.bandEvent) m_b.bandEvent(ev);
        if (!ev.visible) return;
        LaidBand lb = layoutBand(band);
        place(lb, m_y, band.name);
        m_y += lb.height;
    }

    void finishPage() {
        if (const Band* f = m_plan->pageFooter) {
            BandEvent ev{f->name, f->kind, false, true};
            if (m_b.bandEvent) m_b.bandEvent(ev);
            if (ev.visible) {
                LaidBand lb = layoutBand(*f);
                place(lb, m_page->size.height() - m_plan->page->margins.bottom() - lb.height, f->name);
            }
            resetOwned(f);
        }
        // Overlays come last, so that their sums have seen every row of the sheet; they stand where
        // their objects say, from the margins' corner or from the top of their anchor band on this
        // sheet (so they stay beside it when the rows above it grow), and take no room from the others.
        for (const Band* o : m_plan->overlays) {
            BandEvent ev{o->name, o->kind, false, true};
            if (m_b.bandEvent) m_b.bandEvent(ev);
            if (!ev.visible) continue;
            LaidBand lb = layoutBand(*o);
            place(lb, m_bandTops.value(o->anchor, m_plan->page->margins.top()), o->name);
        }
    }

    // A band and then the chain of its child bands, each right after the one that names it (a chain of
    // any length, walked without recursion); a band left out leaves out its children.
    void printBand(const Band* band) {
        while (band && printOne(*band))
            band = band->child.isEmpty() ? nullptr : m_plan->bands.value(band->child);
    }

    bool printOne(const Band& band) {
        BandEvent ev{band.name, band.kind, band.newPage, true};
        if (m_b.bandEvent) m_b.bandEvent(ev);
        if (!ev.visible) return false;
        // The row counts in the sums from here on, but not in those of a sheet it does not fit on.
        QHash<const Node*, Accumulator> before = m_acc;
        if (isData(&band)) accumulate(&band);
        LaidBand lb = layoutBand(band);
        if (!m_fresh && (ev.newPage || m_y + lb.height > m_limit + Eps)) {
            m_acc = std::move(before);
            finishPage();
            startPage();
            if (isData(&band)) accumulate(&band);
            lb = layoutBand(band);
        }
        place(lb, m_y, band.name);
        m_y += lb.height;
        m_fresh = false;
        resetOwned(&band);
        return true;
    }

    void printHeader(const Band* band) {
        printBand(band);
        if (band && band->repeat) m_repeat.push_back(band);
    }

    void printFooter(const Band* header, const Band* footer) {
        if (header && header->repeat && !m_repeat.empty() && m_repeat.back() == header) m_repeat.pop_back();
        printBand(footer);
    }

    void printSection(const Section& s) {
        const Band& data = *s.data;
        RowSource* src = data.dataset.isEmpty() ? nullptr : m_b.sources.value(data.dataset.toLower());
        const QString ds = data.dataset.toLower();
        printHeader(s.header);
        bool any = true;
        if (src) {
            src->first();
            any = !src->eof();
            if (any) readRow(ds);
        } else {
            any = data.rows > 0;
        }
        if (any) {
            const size_t k = s.groups.size();
            QVariantList values;
            for (size_t i = 0; i < k; ++i) {
                values << eval(*s.groups[i].first->condition, *s.groups[i].first);
                printHeader(s.groups[i].first);
            }
            for (int line = 1;; ++line) {
                m_line = line;
                printBand(&data);
                for (const Section& d : s.details)
                    printSection(d);
                m_line = line;
                bool done;
                if (src) {
                    src->next();
                    done = src->eof();
                } else {
                    done = line >= data.rows;
                }
                if (done) break;
                if (!src) continue;
                QHash<QString, QVariant> previous = k ? m_rows.value(ds) : QHash<QString, QVariant>();
                readRow(ds);
                if (k == 0) continue;
                QVariantList now;
                for (size_t i = 0; i < k; ++i)
                    now << eval(*s.groups[i].first->condition, *s.groups[i].first);
                size_t changed = k;
                for (size_t i = 0; i < k && changed == k; ++i)
                    if (compare(now[i], values[i]) != 0) changed = i;
                if (changed == k) continue;
                std::swap(m_rows[ds], previous); // the footers show the group that ends
                for (size_t i = k; i-- > changed;)
                    printFooter(s.groups[i].first, s.groups[i].second);
                std::swap(m_rows[ds], previous);
                for (size_t i = changed; i < k; ++i) {
                    values[i] = now[i];
                    printHeader(s.groups[i].first);
                }
            }
            for (size_t i = k; i-- > 0;)
                printFooter(s.groups[i].first, s.groups[i].second);
        }
        printFooter(s.header, s.footer);
    }

    void runPass() {
        m_out = {};
        m_pageNo = 0;
        m_acc.clear();
        m_rows.clear();
        m_repeat.clear();
        for (const PagePlan& p : m_plans) {
            m_plan = &p;
            startPage();
            for (const FlowItem& item : p.flow) {
                if (item.band)
                    printBand(item.band);
                else
                    printSection(item.section);
            }
            finishPage();
        }
    }

    const ReportTemplate& m_t;
    const ReportBindings& m_b;
    std::vector<PagePlan> m_plans;
    QHash<QString, QSet<QString>> m_usedFields; // dataset (lower case) → field names as the source has them
    QHash<const Band*, std::vector<const Node*>> m_aggsOfData;
    QHash<const Band*, std::vector<const Node*>> m_aggsOfOwner;
    bool m_needsTotal = false;
    bool m_counting = false; // the first of two passes, which only counts the pages
    QHash<QString, QString> m_lowerCase;
    FontCache m_fonts;
    QHash<const ReportObject*, const MeasuredFont*> m_objectFonts;
    QHash<const ReportObject*, QHash<QString, QStringList>> m_lines;

    PreparedReport m_out;
    const PagePlan* m_plan = nullptr;
    PreparedPage* m_page = nullptr;
    QHash<const Node*, Accumulator> m_acc;
    QHash<QString, QHash<QString, QVariant>> m_rows; // the current rows of the datasets bands walk
    std::vector<const Band*> m_repeat;
    double m_y = 0, m_limit = 0;
    QHash<QString, double> m_bandTops; // where each band printed on this sheet starts, millimetres
    bool m_fresh = true;
    int m_pageNo = 0, m_totalPages = 0, m_line = 0;
};

} // namespace

PreparedReport buildReport(const ReportTemplate& report, const ReportBindings& bindings) {
    return Builder(report, bindings).run();
}

} // namespace reports::engine
