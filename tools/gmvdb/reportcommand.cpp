/*
 * Implements the report command. It parses the target, report name and options, and turns the
 * options into the conditions the print dialog would supply. It opens the database through the
 * data module, with every message box answered automatically. It then runs the matching report of
 * the report module, whose show hook writes a PDF instead of opening a window. Exit results are
 * nullopt for arguments that are not this command's, 1 when the connection fails, 2 for wrong
 * conditions, an unknown order or a refused report, and 0 when the file is written.
 */
#include "reportcommand.h"

#include "databasetarget.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "db/dberror.h"
#include "reports/engine/report.h"
#include "reports/rdm.h"
#include "rules/dayargument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>

namespace {

enum class ReportName { Receipt, WorkOrder, Journal, Customers, Cash };

struct ReportArgs {
    DatabaseTarget target;
    ReportName name = ReportName::Receipt;
    QMap<QString, QString> options; // "--order" → its value, ...
};

// Maps command-line report names to report kinds. It is also used to test whether an argument is a
// report name at all.
const QMap<QString, ReportName>& reportNames() {
    static const QMap<QString, ReportName> names{{QStringLiteral("receipt"), ReportName::Receipt},
                                                 {QStringLiteral("workorder"), ReportName::WorkOrder},
                                                 {QStringLiteral("journal"), ReportName::Journal},
                                                 {QStringLiteral("customers"), ReportName::Customers},
                                                 {QStringLiteral("cash"), ReportName::Cash}};
    return names;
}

// Any argument shape this does not accept yields nullopt, so the caller shows the usage rather
// than a specific error.
std::optional<ReportArgs> readArgs(const QStringList& args) {
    static const QStringList known{QStringLiteral("--order"), QStringLiteral("--from"),
                                   QStringLiteral("--to"),    QStringLiteral("--class"),
                                   QStringLiteral("--mode"),  QStringLiteral("--pdf")};
    ReportArgs a;
    int i = 0;
    const auto target = takeTarget(args, i);
    // After the target, args[i] must be one of the report names; anything else means these
    // arguments are not this command's.
    if (!target || i >= args.size() || !reportNames().contains(args[i])) return std::nullopt;
    a.target = *target;
    a.name = reportNames().value(args[i++]);
    // Options are consumed in pairs. For example, "--pdf out.pdf" stores {"--pdf": "out.pdf"}. An
    // unknown option, a repeated option, or a missing or empty value rejects the whole line.
    for (; i < args.size(); i += 2) {
        const QString& option = args[i];
        if (!known.contains(option) || a.options.contains(option) || i + 1 >= args.size() ||
            args[i + 1].isEmpty())
            return std::nullopt;
        a.options.insert(option, args[i + 1]);
    }
    // --pdf is the only option every report needs.
    if (!a.options.contains(QStringLiteral("--pdf"))) return std::nullopt;
    return a;
}

// The conditions the print dialog would hold; nullopt with `error` set when they are wrong or missing.
std::optional<reports::ReportConditions> readConditions(const ReportArgs& a, QString* error) {
    // Starts from the defaults for today's date; options given on the line override single fields.
    reports::ReportConditions c = reports::DefaultReportConditions(QDate::currentDate());
    const bool needsPeriod = a.name == ReportName::Journal || a.name == ReportName::Cash;
    const QString from = a.options.value(QStringLiteral("--from"));
    const QString to = a.options.value(QStringLiteral("--to"));
    // The journal and the cash report need both ends of the period. Other reports may omit both.
    if (needsPeriod && (from.isEmpty() || to.isEmpty())) {
        *error = QStringLiteral("Для этого отчёта нужен период: --from ДАТА --to ДАТА.");
        return std::nullopt;
    }
    if (!from.isEmpty() || !to.isEmpty()) {
        // Either bound being given makes both go to the parser, which sets `error` itself when it
        // returns nothing.
        const auto period = rules::ParsePeriodArguments(from, to, error);
        if (!period) return std::nullopt;
        c.firstDay = period->first;
        c.lastDay = period->last;
    }
    static const QMap<QString, rules::MaterialClassId> classes{
        {QStringLiteral("metals"), rules::MaterialClassId::Metal},
        {QStringLiteral("stones"), rules::MaterialClassId::Stone},
        {QStringLiteral("products"), rules::MaterialClassId::Article}};
    if (const QString cls = a.options.value(QStringLiteral("--class")); !cls.isEmpty()) {
        if (!classes.contains(cls)) {
            *error = QStringLiteral("Неверный класс \"%1\": metals, stones или products.").arg(cls);
            return std::nullopt;
        }
        c.materialClass = classes.value(cls);
    }
    static const QMap<QString, reports::PrintMode> modes{
        {QStringLiteral("form"), reports::PrintMode::OnBlank},
        {QStringLiteral("blank"), reports::PrintMode::BlankOnly},
        {QStringLiteral("both"), reports::PrintMode::All}};
    // Set explicitly so that, without --mode, all pages are printed whatever the defaults say.
    c.printMode = reports::PrintMode::All;
    if (const QString mode = a.options.value(QStringLiteral("--mode")); !mode.isEmpty()) {
        if (!modes.contains(mode)) {
            *error = QStringLiteral("Неверный вид печати \"%1\": form, blank или both.").arg(mode);
            return std::nullopt;
        }
        c.printMode = modes.value(mode);
    }
    return c;
}

} // namespace

std::optional<int> reportCommand(const QStringList& args, QString* report, QString* error) {
    const auto a = readArgs(args);
    if (!a) return std::nullopt;
    // The receipt and the work order print one order and need its number. This is checked before
    // the other conditions, so a missing number gives status 2 first.
    const bool oneOrder = a->name == ReportName::Receipt || a->name == ReportName::WorkOrder;
    const QString number = a->options.value(QStringLiteral("--order"));
    if (oneOrder && number.isEmpty()) {
        *error = QStringLiteral("Для квитанции и наряда-заказа нужен номер квитанции: --order НОМЕР.");
        return 2;
    }
    const auto conditions = readConditions(*a, error);
    if (!conditions) return 2;

    // What the program would ask or tell in a message box goes to the error output; questions get "No".
    QStringList messages;
    core::Dialogs dialogs;
    // Every message text is recorded. A message that offers No is answered No, and any other gets
    // Ok.
    dialogs.setResponder([&messages](const core::Dialogs::Message& m) {
        messages << m.text;
        return (m.buttons & core::Dialogs::No) ? core::Dialogs::No : core::Dialogs::Ok;
    });

    const bool onServer = a->target.isServer();
    data::TDM dm(onServer ? a->target.server : a->target.file,
                 onServer ? data::DatabaseKind::Server : data::DatabaseKind::File);
    useToolLimits(dm.DB);
    // A failed connection reports only through the dialogs, so the collected messages become the
    // error text.
    if (!dm.ConnectDB()) {
        *error = messages.join(QLatin1Char('\n'));
        return 1;
    }
    if (oneOrder) {
        // The order list query is opened if needed, and locate searches field "N" for the number.
        // A number not found gives status 2 before any report runs.
        if (!dm.orderList.qrLst.isActive()) dm.orderList.qrLst.open();
        if (!dm.orderList.qrLst.locate(QStringLiteral("N"), number)) {
            *error = QStringLiteral("Квитанции № %1 нет в базе данных.").arg(number);
            return 2;
        }
    }

    const core::WaitService noWindow; // gmv-db shows no progress window
    reports::TRDM rdm(dm, QCoreApplication::applicationDirPath(), noWindow, dialogs);
    // Captures the conditions by value, so the provider returns the same conditions however often
    // it is called.
    rdm.setConditionsProvider([c = *conditions] { return c; });
    const QString pdf = a->options.value(QStringLiteral("--pdf"));
    // -1 marks that no report reached the show hook; the hook replaces it with the page count.
    int pages = -1;
    // Captures `pdf` and `pages` by reference. Both outlive the hook, since the report runs
    // synchronously below.
    rdm.setShowHook([&](const reports::engine::PreparedReport& prepared) {
        reports::engine::Report::writePdf(prepared, pdf);
        pages = int(prepared.pages.size());
    });
    // The report module's numbers do not follow the enum's order: receipt 1, journal 2, customers
    // 3, cash 4, work order 5.
    switch (a->name) {
    case ReportName::Receipt:
        rdm.PrintRpt1();
        break;
    case ReportName::WorkOrder:
        rdm.PrintRpt5();
        break;
    case ReportName::Journal:
        rdm.PrintRpt2();
        break;
    case ReportName::Customers:
        rdm.PrintRpt3();
        break;
    case ReportName::Cash:
        rdm.PrintRpt4();
        break;
    }
    if (pages < 0) { // refused (too many lines on a receipt): the message says why
        *error = messages.join(QLatin1Char('\n'));
        return 2;
    }
    *report = QStringLiteral("Отчёт записан в файл \"%1\": страниц %2.\n")
                  .arg(QFileInfo(pdf).absoluteFilePath())
                  .arg(pages);
    return 0;
}
