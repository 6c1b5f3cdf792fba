#include "reportbuilder.h"

#include "bandlayout.h"
#include "bindingcheck.h"
#include "pageplan.h"
#include "pagespace.h"
#include "reporterror.h"
#include "textfit.h"
#include "totals.h"
#include "value.h"

#include <QDate>
#include <QPixmap>

namespace reports::engine {

namespace {

// Walks the planned bands over their row sources into pages: evaluates the texts, has them fitted and
// the bands arranged, breaks the pages, keeps the totals, and gives the templates' expressions their
// fields, variables, functions and aggregates.
class Builder : public EvalContext {
public:
    Builder(const ReportTemplate& t, const ReportBindings& b) : m_t(t), m_b(b) {}

    PreparedReport run() {
        for (const TemplatePage& page : m_t.pages)
            m_plans.push_back(planPage(page, m_t.file));
        for (const PagePlan& p : m_plans)
            checkBindings(p, m_b, m_t.file, m_uses);
        // With "page N of M" a first pass counts the pages: it lays out only what decides where the pages
        // break (the heights of the texts that grow) and keeps no items.
        m_counting = m_uses.needsTotalPages;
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

    QVariant aggregate(const Node& node) override { return m_totals.value(node); }

private:
    [[noreturn]] void fail(int line, const QString& text) const { failInTemplate(m_t.file, line, text); }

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

    // Names of datasets and fields compare without regard to case; each name is lowered once.
    const QString& lowerCase(const QString& name) {
        auto it = m_lowerCase.constFind(name);
        if (it == m_lowerCase.cend()) it = m_lowerCase.insert(name, name.toLower());
        return *it;
    }

    // The current row of a dataset: the fields the template uses, read once per row.
    void readRow(const QString& dataset) {
        const QString& ds = lowerCase(dataset);
        RowSource* src = m_b.sources.value(ds);
        QHash<QString, QVariant>& row = m_rows[ds];
        row.clear();
        for (const QString& f : m_uses.fields.value(ds))
            row.insert(lowerCase(f), src->value(f));
    }

    // --- totals
    void accumulate(const Band* data) {
        for (const Node* n : m_uses.aggregatesOfData.value(data)) {
            if (n->args.empty()) {
                m_totals.countRow(*n);
                continue;
            }
            const QVariant v = eval(*n->args[0], *data);
            try {
                m_totals.add(*n, v);
            } catch (const EvalError& e) {
                fail(data->line, QStringLiteral("полоса «%1»: %2: %3").arg(data->name, n->name, e.text));
            }
        }
    }

    void resetOwned(const Band* band) {
        if (!resetsItsTotals(band->kind)) return;
        for (const Node* n : m_uses.aggregatesOfOwner.value(band))
            m_totals.reset(*n);
    }

    // --- one band's objects with their final texts and sizes, relative to the band
    LaidBand layoutBand(const Band& band) {
        const size_t n = band.objects.size();
        std::vector<double> growth(n, 0.0);
        std::vector<PreparedItem> items;
        items.reserve(n);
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
                growth[items.size()] = m_text.fit(it, o, text);
            } else if (o.kind == ObjectKind::Picture) {
                it.image = o.image;
                if (o.source) it.image = toImage(eval(*o.source, o));
            }
            items.push_back(std::move(it));
        }
        return arrangeBand(band, std::move(items), growth);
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

    // The band as the band event leaves it: moved onto a new page, or left out this time.
    BandEvent askBandEvent(const Band& band, bool newPage) {
        BandEvent ev{band.name, band.kind, newPage, true};
        if (m_b.bandEvent) m_b.bandEvent(ev);
        return ev;
    }

    // --- pages
    void startPage() {
        ++m_pageNo;
        m_out.pages.push_back({});
        m_page = &m_out.pages.back();
        m_page->size = m_plan->page->size;
        m_bandTops.clear();
        m_space.startSheet(*m_plan->page, m_plan->pageFooter ? m_plan->pageFooter->height : 0);
        if (m_plan->pageHeader) printFixed(*m_plan->pageHeader);
        for (const Band* h : m_repeat)
            printFixed(*h);
    }

    // A band printed where the page needs it, without breaking the page.
    void printFixed(const Band& band) {
        if (!askBandEvent(band, band.newPage).visible) return;
        LaidBand lb = layoutBand(band);
        place(lb, m_space.top(), band.name);
        m_space.takeFixed(lb.height);
    }

    void finishPage() {
        if (const Band* f = m_plan->pageFooter) {
            if (askBandEvent(*f, false).visible) {
                LaidBand lb = layoutBand(*f);
                place(lb, PageSpace::footerTop(*m_plan->page, lb.height), f->name);
            }
            resetOwned(f);
        }
        // Overlays come last, so that their sums have seen every row of the sheet; they stand where
        // their objects say, from the margins' corner or from the top of their anchor band on this
        // sheet (so they stay beside it when the rows above it grow), and take no room from the others.
        for (const Band* o : m_plan->overlays) {
            if (!askBandEvent(*o, false).visible) continue;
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
        const BandEvent ev = askBandEvent(band, band.newPage);
        if (!ev.visible) return false;
        // The row counts in the sums from here on, but not in those of a sheet it does not fit on.
        Totals before = m_totals;
        if (isDataBand(band)) accumulate(&band);
        LaidBand lb = layoutBand(band);
        if (m_space.breaksBefore(lb.height, ev.newPage)) {
            m_totals = std::move(before);
            finishPage();
            startPage();
            if (isDataBand(band)) accumulate(&band);
            lb = layoutBand(band);
        }
        place(lb, m_space.top(), band.name);
        m_space.takeFlowing(lb.height);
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
        m_totals.clear();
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
    TemplateUses m_uses;
    bool m_counting = false; // the first of two passes, which only counts the pages
    QHash<QString, QString> m_lowerCase;
    TextFit m_text;

    PreparedReport m_out;
    const PagePlan* m_plan = nullptr;
    PreparedPage* m_page = nullptr;
    Totals m_totals;
    QHash<QString, QHash<QString, QVariant>> m_rows; // the current rows of the datasets bands walk
    std::vector<const Band*> m_repeat;
    PageSpace m_space;
    QHash<QString, double> m_bandTops; // where each band printed on this sheet starts, millimetres
    int m_pageNo = 0, m_totalPages = 0, m_line = 0;
};

} // namespace

PreparedReport buildReport(const ReportTemplate& report, const ReportBindings& bindings) {
    return Builder(report, bindings).run();
}

} // namespace reports::engine
