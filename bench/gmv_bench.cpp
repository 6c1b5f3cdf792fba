// Seeds a demo database of the given size (an SQLite file in a temporary folder, or with --pg an empty
// PostgreSQL database, or with --reuse one an earlier run filled) and prints how long the main operations
// take, beside the sqlite3 shell's or psql's own time for the same statement where that is the yardstick.
//
//     gmv-bench [ORDERS] [--pg CONNSTRING [--reuse]]
//
// Beside its own lines it prints each figure as "BENCH key value" (scripts/bench.sh reads them).
#include "benchsupport.h"
#include "clienttiming.h"
#include "data/dm.h"
#include "rules/datetimeformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

long peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void line(const char* what, double ms, const char* target) {
    std::printf("%-52s %8.2f ms   (%s)\n", what, ms, target);
}

} // namespace

static int measure(const QString& target, const QString& file);

int main(int argc, char** argv) {
    const BenchArgs benchArgs =
        parseBenchArgs(benchArguments(argc, argv),
                       {"gmv-bench", "Times of the data module's main operations on a demo database.",
                        "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QCoreApplication app(argc, argv);
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> demo = openDemoDatabase(benchArgs, exitCode);
    if (!demo) return exitCode;
    std::printf("%s demo database: %d orders, %s in %.1f s\n\n", demo->engineName(), benchArgs.count,
                demo->filled ? "filled" : "reused", demo->seconds);
    demo->db.close();
    return measure(demo->target(), demo->server.isEmpty() ? demo->file : QString());
}

// Times the data module's operations on a filled database (file: its path, for the sqlite3 shell; empty
// on a server).
static int measure(const QString& target, const QString& file) {
    const bool onServer = file.isEmpty();
    const QString server = onServer ? target : QString();
    data::TDM dm(target, onServer ? data::DatabaseKind::Server : data::DatabaseKind::File);
    if (!dm.ConnectDB()) return 1;
    db::THZQuery& lst = dm.orderList.qrLst;

    // Opening only: closing (freeing the rows) is timed apart.
    std::vector<double> opens, closes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        lst.close();
        closes.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents(); // the old rows go before the new ones come
        t.restart();
        lst.open();
        opens.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(opens.begin(), opens.end());
    std::sort(closes.begin(), closes.end());
    const double unfiltered = opens[2];
    const QString listSql = QStringLiteral("SELECT Dvc.* FROM Dvc ORDER BY Dvc.Dt DESC, Dvc.N DESC");
    const double shell = server.isEmpty() ? shellMs(file, listSql) : psqlMs(server, listSql);
    std::printf("%-48s %9.1f ms   (%s: %.1f ms, ratio %.2f; target <= 2)\n", "order list, unfiltered",
                unfiltered, server.isEmpty() ? "sqlite3 shell" : "psql", shell,
                shell > 0 ? unfiltered / shell : 0.0);
    benchFigure("data.list_open_ms", unfiltered);
    benchFigure("data.list_open_client_ms", shell);

    line("order list, closing (its rows freed)", closes[2], "no target");
    std::vector<double> filteredRuns;
    for (int i = 0; i < 5; ++i) {
        lst.close();
        QCoreApplication::processEvents();
        lst.setParam(QStringLiteral("pClntNm"), QStringLiteral("%"));
        lst.open();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        lst.close();
        lst.setParam(QStringLiteral("pClntNm"), QStringLiteral("%иван%"));
        lst.open();
        filteredRuns.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(filteredRuns.begin(), filteredRuns.end());
    const double filtered = filteredRuns[2];
    std::printf("%-48s %9.1f ms   (target <= %d; %d rows)\n", "order list, customer filter \"иван\"",
                filtered, server.isEmpty() ? 100 : 150, lst.recordCount());
    benchFigure("data.filter_customer_ms", filtered);
    lst.close();
    QCoreApplication::processEvents();
    lst.setParam(QStringLiteral("pClntNm"), QStringLiteral("%"));
    lst.open();

    // One order in the middle of the list, with its lines and money.
    lst.moveTo(lst.recordCount() / 2);
    const double details = medianMs(9, [&] {
        for (db::Dataset* d : std::initializer_list<db::Dataset*>{
                 &dm.order.qrDvc_TMCDoc, &dm.order.qrDvc_TMCMv, &dm.order.qrDvc_Wrk, &dm.order.qrDvc_Csh})
            d->close();
        for (db::Dataset* d : std::initializer_list<db::Dataset*>{
                 &dm.order.qrDvc_TMCDoc, &dm.order.qrDvc_TMCMv, &dm.order.qrDvc_Wrk, &dm.order.qrDvc_Csh})
            d->open();
    });
    line("one order's details (documents, lines, works, money)", details, "target <= 10");

    int k = 0;
    const double post = medianMs(21, [&] {
        lst.edit();
        lst.field(QStringLiteral("Nts")).setValue(QStringLiteral("Примечание %1").arg(++k));
        lst.post();
    });
    line("post one edited order", post, "target <= 5");
    benchFigure("write.post_ms", post);

    // A new order is stored and numbered in one write transaction.
    const double stored = medianMs(21, [&] {
        lst.insert();
        lst.field(QStringLiteral("Dt")).setValue(rules::todayDateTime());
        lst.field(QStringLiteral("LSts")).setValue(1);
        lst.post();
    });
    line("store one new order with its number", stored, "no target");
    benchFigure("write.new_order_ms", stored);

    const double number = medianMs(21, [&] { dm.config.NextDocNumber(); });
    line("draw one receipt number", number, "no target");
    benchFigure("write.number_ms", number);

    // A money entry of the current order, as the order's money grid stores it.
    db::THZQuery& money = dm.order.qrDvc_Csh;
    const QVariant order = lst.field(QStringLiteral("DvcID")).value();
    if (!money.isActive()) money.open();
    const double entry = medianMs(21, [&] {
        money.append();
        money.field(QStringLiteral("Dvc")).setValue(order);
        money.field(QStringLiteral("Dt")).setValue(rules::todayDateTime());
        money.field(QStringLiteral("Amt")).setAsString(QStringLiteral("100"));
        money.post();
    });
    line("store one money entry of an order", entry, "no target");
    benchFigure("write.money_entry_ms", entry);

    // The full list read again over the full list, as when a filter is switched off.
    const double reload = medianMs(3, [&] {
        lst.close();
        lst.open();
    });
    line("order list, read again over itself", reload, "no target");
    std::printf("%-48s %9ld MB   (target <= 150)\n", "peak memory", peakMemoryMb());
    benchFigure("data.peak_memory_mb", double(peakMemoryMb()));
    return 0;
}
