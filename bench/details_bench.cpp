// The order details page on a big demo database: how long it takes from the edit command on the list
// to the page drawn with its lines, for an order with 5 material lines and 7 work lines, one of them
// marked for the sketch.
//
//     gmv-bench-details [ORDERS] [--pg CONNSTRING]
//
// Without --pg the database is an SQLite file in a temporary folder; with it, an empty PostgreSQL
// database that the run fills.
#include "app/frm_wait.h"
#include "benchsupport.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "fullorder.h"
#include "mainwindow/detailspage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/linesgrid.h"
#include "mainwindow/listpage.h"
#include "mainwindow/sketchimage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace mainwindow;

namespace {

constexpr int Runs = 15;

void report(const char* what, std::vector<double> times, const char* target) {
    std::sort(times.begin(), times.end());
    std::printf("%-46s median %7.1f ms   min %7.1f   max %7.1f   (%s)\n", what, times[times.size() / 2],
                times.front(), times.back(), target);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const BenchArgs benchArgs =
        parseBenchArgs(benchArguments(argc, argv),
                       {"gmv-bench-details",
                        "The order details page on a demo database: from the edit command to the page drawn.",
                        "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    const int orders = benchArgs.count;
    std::unique_ptr<DemoDatabase> demo;
    qint64 order = 0;
    try {
        demo = std::make_unique<DemoDatabase>(benchArgs);
        if (demo->refused) return 2;
        std::printf("%s demo database: %d orders in %.1f s\n", demo->engineName(), orders, demo->seconds);
        // An order from the middle of the list.
        order =
            demo->db
                .scalar(QStringLiteral("SELECT DvcID FROM Dvc ORDER BY Dt DESC, N DESC LIMIT 1 OFFSET :n"),
                        {{QStringLiteral("n"), orders / 2}})
                .toLongLong();
        makeFullOrder(demo->db, order);
        demo->db.close();
    } catch (const core::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    const QString server = demo->server, file = demo->file;

    data::TDM dm(server.isEmpty() ? file : server,
                 server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;
    {
        core::WaitService waits;
        const core::Dialogs dialogs; // a message goes to the error output
        TfrmMain main(dm, waits, dialogs);
        (new TfrmWait(&main))->serveWaits(waits);
        main.resize(1284, 712);
        main.show();
        QCoreApplication::processEvents();
        if (!dm.orderList.qrLst.locate(QStringLiteral("DvcID"), order)) return 1;
        TDetailsPage* page = main.tsDtls;

        std::vector<double> shows, leaves;
        for (int i = 0; i < Runs; ++i) {
            QElapsedTimer t;
            t.start();
            main.tsLst->tbLstEdtClick();
            page->repaint();
            shows.push_back(t.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
            if (i == 0)
                std::printf("order %lld: %d material lines, %d work lines, sketch %s\n\n",
                            static_cast<long long>(order), dm.order.qrDvc_TMCMv.recordCount(),
                            dm.order.qrDvc_Wrk.recordCount(),
                            page->imgSkth->picture().isNull() ? "none" : "shown");
            t.restart();
            page->btDtlsOKClick(page->btDtlsOK);
            main.tsLst->repaint();
            leaves.push_back(t.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        report("details page shown (edit command to drawn)", shows, "target <= 50 ms");
        report("details page left with OK (to the list drawn)", leaves, "no target");
    }
    return 0;
}
