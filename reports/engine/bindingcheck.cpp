/*
 * Checks a planned page against its bindings and records in TemplateUses what preparing the report
 * will need. A private BindingCheck keeps references to the plan, bindings, file name and uses.
 * run walks each band's dataset, child chain, anchor, condition and object expressions, and
 * checkExpression visits every node of one expression. Every failure throws through
 * failInTemplate, so the first problem ends the check. `uses` may already hold entries from the
 * bands checked before that point.
 */
#include "bindingcheck.h"

#include "reporterror.h"

namespace reports::engine {

namespace {

class BindingCheck {
public:
    BindingCheck(const PagePlan& plan, const ReportBindings& bindings, const QString& file,
                 TemplateUses& uses)
        : m_plan(plan), m_b(bindings), m_file(file), m_uses(uses) {}

    void run() {
        const PagePlan& p = m_plan;
        for (const Band& b : p.page->bands) {
            // Sources are looked up by the lower-cased dataset name, so a binding is found only
            // under a lower-case key.
            if (isDataBand(b) && !b.dataset.isEmpty() && !m_b.sources.contains(b.dataset.toLower()))
                fail(b.line,
                     QStringLiteral("полоса «%1»: неизвестный набор данных «%2»").arg(b.name, b.dataset));
            if (!b.child.isEmpty()) {
                // value() gives null for an unknown name. A band that exists but is not of kind
                // Child fails the same way.
                const Band* c = p.bands.value(b.child);
                if (!c || c->kind != BandKind::Child)
                    fail(b.line,
                         QStringLiteral("полоса «%1»: нет дочерней полосы «%2»").arg(b.name, b.child));
                // Each child prints its own child: a chain that comes back would never end.
                QSet<const Band*> chain{&b};
                // The walk ends at a band with no child or at a name that is not found. A missing
                // name further down is reported when that band itself is visited. Example of a
                // loop: A→B→A gives the chain {A}, then B is inserted, then A is found in the
                // chain and the check fails. B→C→B is caught the same way even when it starts from
                // A.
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
                checkExpression(b, *b.condition, b.line, QStringLiteral("полоса «%1»").arg(b.name));
            for (const ReportObject& o : b.objects) {
                const QString where = QStringLiteral("объект «%1»").arg(o.name);
                // Every expression part of an object's text and its source expression are checked
                // under the same location text.
                for (const TextPart& part : o.parts())
                    if (part.expr) checkExpression(b, *part.expr, o.line, where);
                if (o.source) checkExpression(b, *o.source, o.line, where);
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const QString& text) const { failInTemplate(m_file, line, text); }

    // Returns the first data band, in page order, whose dataset matches case-insensitively, or
    // null if there is none.
    const Band* dataBandOf(const QString& dataset) const {
        for (const Band& b : m_plan.page->bands)
            if (isDataBand(b) && b.dataset.compare(dataset, Qt::CaseInsensitive) == 0) return &b;
        return nullptr;
    }

    void checkExpression(const Band& band, const Node& root, int line, const QString& where) {
        const PagePlan& p = m_plan;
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
                // Records the field under the spelling from the source's own list rather than the
                // template's, so later reads use the source's name.
                m_uses.fields[n.dataset.toLower()].insert(names.at(i));
                break;
            }
            case Node::Kind::Variable: {
                // Built-in names are matched case-insensitively. Bound variables are looked up by
                // the exact name, and a bound one is accepted before the built-ins are consulted.
                static const QStringList own{"page", "totalpages", "line", "date"};
                if (!m_b.variables.contains(n.name) && !own.contains(n.name.toLower()))
                    fail(line, QStringLiteral("%1: неизвестная переменная «%2»").arg(where, n.name));
                // A bound variable called TotalPages takes the place of the built-in one, so no
                // page count is requested for it.
                if (!m_b.variables.contains(n.name) &&
                    n.name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                    m_uses.needsTotalPages = true;
                break;
            }
            case Node::Kind::Call:
                // IIF is evaluated by the expression code itself and needs no bound function.
                if (n.name != QLatin1String("IIF") && !m_b.functions.contains(n.name))
                    fail(line, QStringLiteral("%1: неизвестная функция «%2»").arg(where, n.name));
                break;
            // Example: SUM(orders."Total") in a page footer has no named band, is not in a data
            // band and is not in a footer with a known data band. It falls to its argument and is
            // counted over the data band whose dataset is "orders".
            case Node::Kind::Aggregate: {
                const Band* data = nullptr;
                if (!n.band.isEmpty()) {
                    data = p.bands.value(n.band);
                    if (!data || !isDataBand(*data))
                        fail(line,
                             QStringLiteral("%1: %2 — нет полосы данных «%3»").arg(where, n.name, n.band));
                } else if (isDataBand(band)) {
                    data = &band;
                } else if (p.dataOfFooter.contains(&band)) {
                    data = p.dataOfFooter.value(&band);
                } else if (!n.args.empty()) {
                    // visitNodes goes parent first, then arguments left to right. The first field
                    // found decides the band, and any later fields are ignored.
                    visitNodes(*n.args[0], [&](const Node& f) {
                        if (!data && f.kind == Node::Kind::Field) data = dataBandOf(f.dataset);
                    });
                }
                if (!data)
                    fail(line,
                         QStringLiteral(
                             "%1: неясно, по какой полосе данных считать %2; укажите ее вторым аргументом")
                             .arg(where, n.name));
                // The same node is registered twice: under the band whose rows accumulate it, and
                // under the band that shows it.
                m_uses.aggregatesOfData[data].push_back(&n);
                m_uses.aggregatesOfOwner[&band].push_back(&n);
                break;
            }
            default:
                break;
            }
        });
    }

    // All members are references, so the plan, bindings, file name and uses must outlive the
    // check.
    const PagePlan& m_plan;
    const ReportBindings& m_b;
    const QString& m_file;
    TemplateUses& m_uses;
};

} // namespace

void checkBindings(const PagePlan& plan, const ReportBindings& bindings, const QString& file,
                   TemplateUses& uses) {
    BindingCheck(plan, bindings, file, uses).run();
}

} // namespace reports::engine
