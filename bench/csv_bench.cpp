// The CSV exports of the print dialog on a big demo database (an SQLite file in a temporary folder, or with
// --pg an empty PostgreSQL database): how long writing the file of one year's orders and of one year's
// money entries takes, from the query to the file renamed into place, with the engine's own client time
// of the same statement beside it.
//
//     gmv-bench-csv [ORDERS] [--pg CONNSTRING]
#include "benchsupport.h"
#include "csvtiming.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void line(const char* what, double ms, const char* target) {
    std::printf("%-56s %8.1f ms   (%s)\n", what, ms, target);
}

} // namespace

int main(int argc, char** argv) {
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-csv", "The CSV exports of one year on a demo database.", "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QCoreApplication app(argc, argv);
    try {
        DemoDatabase demo(benchArgs);
        if (demo.refused) return 2;
        // The demo's last whole year.
        const QDate first(2024, 1, 1), last(2024, 12, 31);
        std::printf("CSV exports of %d-%02d-%02d to %d-%02d-%02d, %s, %d orders\n\n", first.year(),
                    first.month(), first.day(), last.year(), last.month(), last.day(), demo.engineName(),
                    benchArgs.count);
        for (const auto kind : {reports::CsvExportKind::Orders, reports::CsvExportKind::Money}) {
            const bool orders = kind == reports::CsvExportKind::Orders;
            const CsvExportFigures f =
                measureCsvExport(demo.db, kind, first, last, demo.folder.path(), demo.file, demo.server);
            const QByteArray what = QStringLiteral("%1: %2 lines, %3 KB")
                                        .arg(orders ? "orders of the year" : "money entries of the year")
                                        .arg(f.rows)
                                        .arg(f.bytes / 1024)
                                        .toUtf8();
            line(what.constData(), f.ms, orders ? "target <= 1000" : "no target");
            line(demo.server.isEmpty() ? "  the same statement in the sqlite3 shell"
                                       : "  the same statement in psql",
                 f.clientMs, "the engine's own time, for comparison");
        }
    } catch (const core::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
