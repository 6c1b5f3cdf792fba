/*
 * Runs the export command. readArgs checks the argument shape, the period is then parsed, and the
 * database is opened without change. The CSV lines are built by the same reports code as the print
 * dialog and written to the file given by --out or to a generated path.
 */
#include "exportcommand.h"

#include "databasetarget.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"
#include "reports/csvexport.h"
#include "rules/dayargument.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct ExportArgs {
    DatabaseTarget target;
    reports::CsvExportKind kind = reports::CsvExportKind::Orders;
    QString from, to, out;
};

// Expects a target, then "orders" or "money", then option/value pairs in any order. Each option
// may appear once, --out must be non-empty, and both --from and --to are required. A repeated
// --from or an option with no value after it gives nullopt.
std::optional<ExportArgs> readArgs(const QStringList& args) {
    ExportArgs a;
    int i = 0;
    const auto target = takeTarget(args, i);
    if (!target || i >= args.size()) return std::nullopt;
    a.target = *target;
    const QString& kind = args[i++];
    if (kind == QLatin1String("orders"))
        a.kind = reports::CsvExportKind::Orders;
    else if (kind == QLatin1String("money"))
        a.kind = reports::CsvExportKind::Money;
    else
        return std::nullopt;
    bool haveFrom = false, haveTo = false, haveOut = false;
    while (i < args.size()) {
        const QString& option = args[i];
        if (i + 1 >= args.size()) return std::nullopt;
        const QString& value = args[i + 1];
        if (option == QLatin1String("--from") && !haveFrom) {
            a.from = value;
            haveFrom = true;
        } else if (option == QLatin1String("--to") && !haveTo) {
            a.to = value;
            haveTo = true;
        } else if (option == QLatin1String("--out") && !haveOut && !value.isEmpty()) {
            a.out = value;
            haveOut = true;
        } else {
            return std::nullopt;
        }
        i += 2;
    }
    if (!haveFrom || !haveTo) return std::nullopt;
    return a;
}

} // namespace

std::optional<int> exportCommand(const QStringList& args, QString* report, QString* error) {
    const auto a = readArgs(args);
    if (!a) return std::nullopt;
    // A bad date or period fills `error` and returns exit status 2 before the database is opened.
    const auto period = rules::ParsePeriodArguments(a->from, a->to, error);
    if (!period) return 2;

    QString path = a->out;
    if (path.isEmpty())
        path = reports::CsvExportPath(QCoreApplication::applicationDirPath(), a->kind,
                                      QDateTime::currentDateTime());

    db::Connection db;
    openTarget(db, a->target);
    // Orders use the query named qrRpt6, and money uses qrRpt7.
    db::Query query(&db, a->kind == reports::CsvExportKind::Orders ? QStringLiteral("qrRpt6")
                                                                   : QStringLiteral("qrRpt7"));
    reports::DefineCsvExportQuery(query, a->kind);
    const QStringList lines = reports::CsvExportLines(query, a->kind, period->first, period->last);
    reports::WriteCsvFile(path, lines);
    *report = QStringLiteral("Данные выгружены в файл \"%1\": строк данных %2.\n")
                  .arg(QFileInfo(path).absoluteFilePath())
                  .arg(lines.size() - 1);
    return 0;
}
