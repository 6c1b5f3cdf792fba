#pragma once

#include "core/dialogs.h"
#include "core/waitservice.h"
#include "db/longerstatementlimit.h"
#include "db/memorydataset.h"
#include "db/query.h"
#include "reports/csvexport.h"
#include "reports/engine/report.h"
#include "reports/printmode.h"
#include "reports/receiptdata.h"
#include "reports/reportlink.h"
#include "rules/currency.h"
#include "rules/grams.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class TDM;
}

namespace reports {

// What the reports are asked for: the period, the material class of the material journal and the print
// mode of the receipt. The print dialog supplies them; so can a command-line tool.
struct ReportConditions {
    QDate firstDay;
    QDate lastDay;
    rules::MaterialClassId materialClass = rules::MaterialClassId::Metal;
    PrintMode printMode = PrintMode::OnBlank;
};

// The period a report starts with: from the same day one month earlier (its last day when the earlier
// month is shorter) to today.
ReportConditions DefaultReportConditions(const QDate& today);

// The report data module: the report engine `lrp`, the read-only queries and in-memory row sets that
// feed the templates, the four dataset links, and the variables, functions and band event the
// templates use. Reads its conditions from the provider it is given; shows each prepared report
// through its show hook (the print dialog sets the preview window; without a hook a run prepares the
// pages and shows nothing). Uses no window itself.
class TRDM {
public:
    // `waits`: the progress window's service; `dialogs` asks and tells the user (both outlive the module).
    TRDM(data::TDM& dm, const QString& programDir, const core::WaitService& waits,
         const core::Dialogs& dialogs);
    ~TRDM();
    TRDM(const TRDM&) = delete;
    TRDM& operator=(const TRDM&) = delete;

    using ConditionsProvider = std::function<ReportConditions()>;
    // Without a provider the reports run with DefaultReportConditions of today.
    void setConditionsProvider(ConditionsProvider provider) { m_conditions = std::move(provider); }
    ReportConditions conditions() const;

    // The local time that dates the CSV exports' file names: the computer's unless set.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // What a run does with its prepared pages before they are discarded.
    using ShowHook = std::function<void(const reports::engine::PreparedReport&)>;
    void setShowHook(ShowHook hook);

    // One operation per entry of the print dialog's list. Each throws ReportError or core::DbError; the
    // datasets a run opened are closed either way.
    void PrintRpt1();  // receipt
    void PrintRpt2();  // material journal
    void PrintRpt3();  // customers per month
    void PrintRpt4();  // cash report
    void PrintRpt5();  // work order
    void ExportRpt6(); // orders as CSV
    void ExportRpt7(); // money entries as CSV

    // The template interface. Variables: answers only its own names (exact case) and returns whether
    // it did. Functions: MoneyToStr and RoundTo, in any case, with arguments already evaluated; returns
    // whether the name was one of them.
    bool lrpGetValue(const QString& name, QVariant& value) const;
    bool lrpUserFunction(const QString& name, const QVariantList& args, QVariant& result) const;
    void lrpBeginBand(reports::engine::BandEvent& band) const;

    const QString& programDir() const { return m_programDir; }

    reports::engine::Report lrp;
    ReportLink frDBDS{QStringLiteral("frDBDS")};
    ReportLink frDBDS2{QStringLiteral("frDBDS2")};
    ReportLink frDBDS3{QStringLiteral("frDBDS3")};
    ReportLink frDBDS4{QStringLiteral("frDBDS4")};

    // Material journal.
    db::Query qrRpt2_1, qrRpt2_2, qrRpt2_3, qrRpt2_4;
    // Customers per month.
    db::Query qrRpt3;
    // Cash report.
    db::Query qrRpt4_1, qrRpt4_2, qrRpt4_3, qrRpt4_4, qrRpt4_5;
    // CSV exports of the orders and of the money entries of the period.
    db::Query qrRpt6, qrRpt7;
    db::MemoryDataset bdsRpt4_6{QStringLiteral("bdsRpt4_6")};
    // Receipt and work order: qrRpt1_1 ... qrRpt1_4, bdsRpt1_1, bdsRpt1_2.
    ReceiptData receipt;

    // Kept between runs for the work order: its money total (vRpt5TtlMny), the money booked on the
    // order itself rather than on a line (vRpt5DvcMny; both together: vRpt5AllMny) and whether its second
    // part goes onto a new page (band Rpt5_2Hdr).
    rules::Currency rpt5TotalMoney;
    rules::Currency rpt5OrderMoney;
    bool rpt5Overflow = false;

    // One report run: opens datasets, and at its end (also on an error) closes every dataset it opened,
    // in reverse order, and unbinds the links. Meanwhile each statement may wait for a server's answer as
    // long as a report's reading needs (statementlimit::ReportMs).
    class RunScope {
    public:
        explicit RunScope(TRDM& rdm);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
        void open(db::Dataset& dataset);

    private:
        TRDM& m_rdm;
        db::LongerStatementLimit m_limit;
        std::vector<db::Dataset*> m_opened;
    };

    // The common part of every printed report: loads the template file from the program folder, lets
    // `adjust` change its objects, prepares it over the bound links with the variables, functions and
    // band event, shows it, then discards the prepared pages.
    void runReport(const QString& templateFile,
                   const std::function<void(reports::engine::ReportTemplate&)>& adjust = {});

private:
    void DataModuleCreate();
    void defineJournalQueries();
    void defineCustomerQuery();
    void defineCashQueries();
    void qrRpt2CalcFields(db::Dataset& dataset);
    void qrRpt4_2CalcFields(db::Dataset& dataset);
    void qrRpt4_4CalcFields(db::Dataset& dataset);
    void qrRpt3CalcFields(db::Dataset& dataset);
    void fillCashTotals();
    void exportCsv(db::Query& query, CsvExportKind kind);
    void printOrder(bool workOrder);
    void bindTemplateInterface();

    data::TDM& m_dm;
    QString m_programDir;
    const core::WaitService& m_waits;
    const core::Dialogs& m_dialogs;
    // The datasets the running report opened, reachable by the template under their own names.
    std::vector<db::Dataset*> m_runDatasets;
    std::vector<std::unique_ptr<reports::engine::DatasetRowSource>> m_namedSources;
    ConditionsProvider m_conditions;
    ShowHook m_show;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace reports
