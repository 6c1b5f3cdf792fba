/*
 * Supplies report templates with datasets, variables, functions and a band hook, and runs them.
 * The constructor creates the named queries on the shared database and has them defined. A
 * RunScope opens and records the datasets for one run. runReport then reads the template, binds
 * those datasets, the bound link sources, the variables and the functions to the engine, prepares
 * the pages, and hands them to the show hook. Afterwards the prepared pages and the bindings are
 * dropped. Variables are answered when evaluated, from the current conditions and the rpt5 money
 * fields.
 */
#include "reports/rdm.h"

#include "data/dm.h"
#include "reports/amountinwords.h"
#include "reports/engine/reporterror.h"
#include "rules/rounding.h"

#include <QDateTime>
#include <QDir>

namespace reports {

using rules::Currency;

namespace {

// A value of a template expression as money: money as it is, numbers converted (rounded to four
// decimals), texts read as numbers; null and anything unreadable count as 0.
Currency toCurrency(const QVariant& v) {
    // Null and invalid values both give zero money.
    if (v.isNull() || !v.isValid()) return {};
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Currency::fromInt(v.toLongLong());
    case QMetaType::Bool:
        return Currency::fromInt(v.toBool() ? 1 : 0);
    case QMetaType::QString: {
        Currency c;
        // An unreadable text gives 0 rather than an error: "abc" gives 0.
        return Currency::parse(v.toString().trimmed(), &c) ? c : Currency();
    }
    default:
        return Currency::fromDouble(v.toDouble());
    }
}

int toInteger(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    // Money gives its whole part. Other values go through double and are truncated toward zero:
    // 2.9 gives 2, and -2.9 gives -2.
    if (v.metaType() == QMetaType::fromType<Currency>()) return int(v.value<Currency>().wholePart());
    return int(v.toDouble());
}

} // namespace

ReportConditions DefaultReportConditions(const QDate& today) {
    ReportConditions c;
    c.lastDay = today;
    c.firstDay = today.addMonths(-1); // a day missing in that month becomes its last day
    return c;
}

TRDM::TRDM(data::TDM& dm, const QString& programDir, const core::WaitService& waits,
           const core::Dialogs& dialogs)
    : qrRpt2_1(&dm.DB, QStringLiteral("qrRpt2_1")), qrRpt2_2(&dm.DB, QStringLiteral("qrRpt2_2")),
      qrRpt2_3(&dm.DB, QStringLiteral("qrRpt2_3")), qrRpt2_4(&dm.DB, QStringLiteral("qrRpt2_4")),
      qrRpt3(&dm.DB, QStringLiteral("qrRpt3")), qrRpt4_1(&dm.DB, QStringLiteral("qrRpt4_1")),
      qrRpt4_2(&dm.DB, QStringLiteral("qrRpt4_2")), qrRpt4_3(&dm.DB, QStringLiteral("qrRpt4_3")),
      qrRpt4_4(&dm.DB, QStringLiteral("qrRpt4_4")), qrRpt4_5(&dm.DB, QStringLiteral("qrRpt4_5")),
      qrRpt6(&dm.DB, QStringLiteral("qrRpt6")), qrRpt7(&dm.DB, QStringLiteral("qrRpt7")), receipt(&dm.DB),
      m_dm(dm), m_programDir(programDir), m_waits(waits), m_dialogs(dialogs) {
    // A trailing slash lets runReport join the directory and the template name by plain
    // concatenation; an empty directory stays empty.
    if (!m_programDir.isEmpty() && !m_programDir.endsWith(QLatin1Char('/'))) m_programDir += QLatin1Char('/');
    DataModuleCreate();
}

TRDM::~TRDM() = default;

// The in-memory dataset gets its Nm, In and Out fields here, and then every query is defined,
// once, from the constructor.
void TRDM::DataModuleCreate() {
    bdsRpt4_6.addField(QStringLiteral("Nm"), db::FieldType::Text);
    bdsRpt4_6.addField(QStringLiteral("In"), db::FieldType::Currency);
    bdsRpt4_6.addField(QStringLiteral("Out"), db::FieldType::Currency);
    defineJournalQueries();
    defineCustomerQuery();
    defineCashQueries();
    DefineCsvExportQuery(qrRpt6, CsvExportKind::Orders);
    DefineCsvExportQuery(qrRpt7, CsvExportKind::Money);
}

ReportConditions TRDM::conditions() const {
    // Without a conditions provider, the default period ending today is used. The conditions are
    // read afresh on each call, so each variable lookup asks again.
    return m_conditions ? m_conditions() : DefaultReportConditions(QDate::currentDate());
}

void TRDM::setShowHook(ShowHook hook) {
    m_show = std::move(hook);
}

bool TRDM::lrpGetValue(const QString& name, QVariant& value) const {
    // Answers the names that bindTemplateInterface registers and returns false for any other name.
    // vPDt and vNDt are the days just before and just after the first day, and vRpt5AllMny is the
    // sum of the two rpt5 amounts.
    if (name == QLatin1String("vTMCCls")) {
        // The journal's template tells metals and stones apart; articles print as neither.
        const rules::MaterialClassId c = conditions().materialClass;
        value = c == rules::MaterialClassId::Metal || c == rules::MaterialClassId::Stone ? int(c) : 0;
    } else if (name == QLatin1String("vFDt"))
        value = conditions().firstDay;
    else if (name == QLatin1String("vLDt"))
        value = conditions().lastDay;
    else if (name == QLatin1String("vPDt"))
        value = conditions().firstDay.addDays(-1);
    else if (name == QLatin1String("vNDt"))
        value = conditions().firstDay.addDays(1);
    else if (name == QLatin1String("vRpt5TtlMny"))
        value = QVariant::fromValue(rpt5TotalMoney);
    else if (name == QLatin1String("vRpt5DvcMny"))
        value = QVariant::fromValue(rpt5OrderMoney);
    else if (name == QLatin1String("vRpt5AllMny"))
        value = QVariant::fromValue(rpt5TotalMoney + rpt5OrderMoney);
    else
        return false;
    return true;
}

bool TRDM::lrpUserFunction(const QString& name, const QVariantList& args, QVariant& result) const {
    // A missing argument reads as a null QVariant, which toCurrency turns into 0.
    const QVariant first = args.value(0);
    // Names match in any letter case, so "moneytostr" is accepted.
    if (name.compare(QLatin1String("MoneyToStr"), Qt::CaseInsensitive) == 0) {
        // The amount's sign is dropped before it is written in words.
        result = AmountInWords(toCurrency(first).abs(), false);
        return true;
    }
    if (name.compare(QLatin1String("RoundTo"), Qt::CaseInsensitive) == 0) {
        // The second argument goes through toInteger, so a missing one is 0. The result is a
        // double rather than money, so later arithmetic with it is real.
        result = rules::RoundCurrencyTo(toCurrency(first), toInteger(args.value(1))).toDouble();
        return true;
    }
    return false;
}

void TRDM::lrpBeginBand(reports::engine::BandEvent& band) const {
    // The band named Rpt5_2Hdr starts a new page exactly when rpt5Overflow is set.
    if (band.name == QLatin1String("Rpt5_2Hdr")) band.newPage = rpt5Overflow;
}

void TRDM::bindTemplateInterface() {
    // Bindings are rebuilt at each run. The row sources made here are owned by m_namedSources and
    // must outlive the report's use of them.
    lrp.clearBindings();
    m_namedSources.clear();
    for (db::Dataset* ds : m_runDatasets) {
        m_namedSources.push_back(std::make_unique<reports::engine::DatasetRowSource>(*ds));
        lrp.setDataSource(ds->name(), m_namedSources.back().get());
    }
    // A dataset bound to a link is walked through the link's source, under either name.
    for (ReportLink* link : {&frDBDS, &frDBDS2, &frDBDS3, &frDBDS4})
        if (link->isBound())
            for (const QString& n : link->names())
                lrp.setDataSource(n, link->source());
    for (const char* name :
         {"vTMCCls", "vFDt", "vLDt", "vPDt", "vNDt", "vRpt5TtlMny", "vRpt5DvcMny", "vRpt5AllMny"}) {
        const QString n = QString::fromLatin1(name);
        // Each variable captures its name and asks lrpGetValue at evaluation time, so it sees the
        // conditions as they are then, not as they were at binding.
        lrp.setVariable(n, [this, n] {
            QVariant v;
            lrpGetValue(n, v);
            return v;
        });
    }
    for (const char* name : {"MoneyToStr", "RoundTo"}) {
        const QString n = QString::fromLatin1(name);
        lrp.setFunction(n, [this, n](const QVariantList& args) {
            QVariant r;
            lrpUserFunction(n, args, r);
            return r;
        });
    }
    lrp.setBandEvent([this](reports::engine::BandEvent& band) { lrpBeginBand(band); });
}

void TRDM::runReport(const QString& templateFile,
                     const std::function<void(reports::engine::ReportTemplate&)>& adjust) {
    // The template is read anew at every run, so that a changed file shows at the next preview.
    lrp.loadFromFile(m_programDir + templateFile);
    // adjust edits the freshly read template before anything is bound, so its changes last for
    // this run only.
    if (adjust) adjust(lrp.reportTemplate());
    bindTemplateInterface();
    // Discard's destructor runs on a normal exit and also on an exception from prepare or the show
    // hook. It drops the prepared pages, then the bindings, and only then the row sources those
    // bindings point to.
    struct Discard {
        reports::engine::Report& r;
        std::vector<std::unique_ptr<reports::engine::DatasetRowSource>>& sources;
        ~Discard() {
            r.clearPrepared();
            r.clearBindings();
            sources.clear();
        }
    } discard{lrp, m_namedSources};
    // pages refers into lrp and is cleared by Discard once this function returns, so the show hook
    // must not keep it.
    const reports::engine::PreparedReport& pages = lrp.prepare();
    if (m_show) m_show(pages);
}

// m_limit is built from the database and the report statement limit, and it lives as long as the
// scope.
TRDM::RunScope::RunScope(TRDM& rdm) : m_rdm(rdm), m_limit(rdm.m_dm.DB, db::statementlimit::ReportMs) {}

TRDM::RunScope::~RunScope() {
    // Datasets close in the reverse order of opening. Each failure is swallowed, so the remaining
    // datasets still close and the links are still unbound.
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it) {
        try {
            (*it)->close();
        } catch (...) {
            // Closing reads nothing; a listener's failure must not hide the run's own error.
        }
    }
    for (ReportLink* link : {&m_rdm.frDBDS, &m_rdm.frDBDS2, &m_rdm.frDBDS3, &m_rdm.frDBDS4})
        link->unbind();
    // The next run starts with no datasets from this one.
    m_rdm.m_runDatasets.clear();
}

void TRDM::RunScope::open(db::Dataset& dataset) {
    // A dataset that is already open is closed first so that open runs it anew. It is recorded
    // before open, so if open throws, the destructor still closes it.
    if (dataset.isActive()) dataset.close();
    m_opened.push_back(&dataset);
    m_rdm.m_runDatasets.push_back(&dataset);
    dataset.open();
}

} // namespace reports
