// The cash-book page on a big demo database (an SQLite file in a temporary folder, or with --pg an empty
// PostgreSQL database, or with --reuse one an earlier run filled): how long showing the page takes, from the
// click on its tab to the first rows drawn with their link texts, what that time is made of, and how fast the
// grid pages down. A link text reads its order when it is first drawn, so only the orders on screen are read.
//
//     gmv-bench-cash [ORDERS] [--pg CONNSTRING [--reuse]]
//
// Beside its own lines it prints each figure as "BENCH key value" (scripts/bench.sh reads them).
#include "app/frm_wait.h"
#include "benchsupport.h"
#include "clienttiming.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "mainwindow/moneygrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace mainwindow;

namespace {

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void line(const char* what, double ms, const char* target) {
    std::printf("%-56s %8.1f ms   (%s)\n", what, ms, target);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-cash", "The cash-book page on a demo database: showing it, paging through its grid.",
         "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    const int orders = benchArgs.count;
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> demo = openDemoDatabase(benchArgs, exitCode);
    if (!demo) return exitCode;
    const QString server = demo->server, file = demo->file;

    data::TDM dm(server.isEmpty() ? file : server,
                 server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;
    const core::WaitService noWindow;
    const core::Dialogs dialogs; // a message goes to the error output
    TfrmMain main(dm, noWindow, dialogs);
    TfrmWait wait(&main);
    main.resize(1284, 712);
    main.show();
    settle();
    TMoneyGrid* grid = main.tsCsh->dbgCshAll;

    auto toList = [&] {
        main.pcMain->setCurrentWidget(main.tsLst);
        settle();
    };
    const double shown = medianMs(5, toList, [&] {
        main.pcMain->setCurrentWidget(main.tsCsh);
        grid->viewport()->repaint();
    });
    std::printf("cash book, %s, %d orders, %d money entries\n\n", server.isEmpty() ? "SQLite" : "PostgreSQL",
                orders, dm.cashBook.qrCshAll.recordCount());
    line("showing the cash book: tab click to first rows drawn", shown, "target <= 100");
    benchFigure("cash.tab_ms", shown);

    // What showing is made of: reading the entries, then drawing the first screen, which reads the
    // orders its link texts name.
    toList();
    const double all = medianMs(
        5,
        [&] {
            dm.cashBook.qrCshAll.close();
            settle(); // the old rows are freed before the new ones come
        },
        [&] { dm.cashBook.qrCshAll.open(); });
    line("  reading the entries (qrCshAll)", all, "part of the above");
    const double client = server.isEmpty() ? shellMs(file, dm.cashBook.qrCshAll.sql())
                                           : psqlMs(server, dm.cashBook.qrCshAll.sql());
    const QByteArray clientWhat = QStringLiteral("  the same statement in %1")
                                      .arg(server.isEmpty() ? "the sqlite3 shell" : "psql")
                                      .toUtf8();
    line(clientWhat.constData(), client, "the engine's own time, for comparison");
    dm.cashBook.qrCshAll.close();
    main.pcMain->setCurrentWidget(main.tsCsh);
    settle();
    auto reread = [&] {
        dm.cashBook.qrCshAll.close();
        dm.cashBook.qrCshAll.open();
        settle();
    };
    const double drawn = medianMs(5, reread, [&] { grid->viewport()->repaint(); });
    const int ordersRead = dm.cashBook.qrCshAll_Dvc.readCount();
    const QByteArray drawnWhat =
        QStringLiteral("  drawing the first screen (%1 orders read)").arg(ordersRead).toUtf8();
    line(drawnWhat.constData(), drawn, "part of the above");
    const double warm = medianMs(
        5, [] {}, [&] { grid->viewport()->repaint(); });
    line("  drawing it again (orders kept)", warm, "no target");

    // Paging down: every page computes the link texts of the rows it brings into view.
    std::vector<double> pages;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        grid->viewport()->repaint();
        pages.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    line("one page down, drawn", median(pages), "no target");
    benchFigure("cash.page_down_ms", median(pages));
    toList();
    return 0;
}
