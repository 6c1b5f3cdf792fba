// The order list page on a big demo database (an SQLite file in a temporary folder, or with --pg a
// PostgreSQL database): how long the main window takes from opening the database to the list's first rows
// drawn, how long each filter takes from the key press to the grid showing its first rows, how fast the
// grid pages down and goes to the last order, and the process's memory with the list and the cash book
// shown. Everything is measured through the window's widgets (keys, the grid and its model), not through
// the datasets behind them.
//
//     gmv-bench-list [ORDERS] [--pg CONNSTRING [--reuse]]
//
// Beside its own lines it prints each figure as "BENCH key value" (scripts/bench.sh reads them).
#include "app/frm_wait.h"
#include "benchsupport.h"
#include "controls/dbgrid.h"
#include "controls/orveldateedit.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace mainwindow;

namespace {

// Runs the action, then draws the grid at once: the time until the user sees the first rows.
double untilDrawn(TfrmMain& main, const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    main.tsLst->dbgLst->viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
}

void key(QWidget* w, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(w, &release);
}

// The process's memory in megabytes from /proc/self/status: "VmRSS" now, "VmHWM" at its peak.
double memoryMb(const char* which) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(which) + ':';
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith(prefix)) return l.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

int rows(controls::TDBGrid* grid) {
    return grid->model() ? grid->model()->rowCount() : 0;
}

void typeFilter(TfrmMain& main, QAction* field, const QString& text) {
    key(main.tsLst->edLstFltr, Qt::Key_Escape);
    QCoreApplication::processEvents();
    field->trigger();
    main.tsLst->edLstFltr->setText(text);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-list", "The order list page on a demo database: filters to the first rows drawn, paging.",
         "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    const int orders = benchArgs.count;
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> demo = openDemoDatabase(benchArgs, exitCode);
    if (!demo) return exitCode;
    const QDate newest = demo->db.scalar(QStringLiteral("SELECT MAX(Dt) FROM Dvc")).toDateTime().date();
    demo->db.close();
    malloc_trim(0); // what filling the database took goes back before the program's memory is measured
    std::printf("order list page, %s, %d orders (%s in %.1f s)\n\n", demo->engineName(), orders,
                demo->filled ? "filled" : "reused", demo->seconds);

    // From opening the database to the list's first rows drawn, as the program starts (the application
    // object, made above, aside).
    QElapsedTimer started;
    started.start();
    data::TDM dm(demo->target(),
                 demo->server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;
    const core::WaitService noWindow;
    const core::Dialogs dialogs; // a message goes to the error output
    TfrmMain main(dm, noWindow, dialogs);
    TfrmWait wait(&main);
    main.resize(1284, 712);
    main.show();
    controls::TDBGrid* grid = main.tsLst->dbgLst;
    while (rows(grid) == 0 && started.elapsed() < 60000)
        QCoreApplication::processEvents();
    grid->viewport()->repaint();
    const double startMs = started.nsecsElapsed() / 1e6;
    std::printf("%-44s %8.1f ms  (target <= 1000)\n", "start: database opened to the list drawn", startMs);
    benchFigure("list.start_ms", startMs);
    QCoreApplication::processEvents();
    std::printf("\nfrom the key press to the first rows drawn (target <= 50 ms)\n");

    auto report = [&](const char* key, const char* what, double ms) {
        std::printf("%-44s %8.1f ms  %7d rows\n", what, ms, rows(grid));
        benchFigure(key, ms);
        QCoreApplication::processEvents();
    };

    typeFilter(main, main.tsLst->miLstFltrClnt, QStringLiteral("иван"));
    report("list.filter.customer_ms", "customer contains \"иван\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    report("list.filter.text_off_ms", "text filter off (Esc)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Escape); }));
    typeFilter(main, main.tsLst->miLstFltrTel, QStringLiteral("916"));
    report("list.filter.phone_ms", "phone contains \"916\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    typeFilter(main, main.tsLst->miLstFltrDocN, QStringLiteral("-0123"));
    report("list.filter.number_ms", "receipt number contains \"-0123\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    key(main.tsLst->edLstFltr, Qt::Key_Escape);
    QCoreApplication::processEvents();
    main.tsLst->lcbLstFltrServ->setCurrentIndex(1);
    report("list.filter.service_on_ms", "service filter on",
           untilDrawn(main, [&] { main.tsLst->cbLstFltrServ->setChecked(true); }));
    report("list.filter.service_off_ms", "service filter off",
           untilDrawn(main, [&] { main.tsLst->cbLstFltrServ->setChecked(false); }));
    main.tsLst->deLstFltrPrdLDt->setDate(newest);
    main.tsLst->deLstFltrPrdFDt->setDate(newest.addMonths(-1));
    report("list.filter.period_on_ms", "period: the last month",
           untilDrawn(main, [&] { main.tsLst->cbLstFltrPrd->setChecked(true); }));
    report("list.filter.period_off_ms", "period off",
           untilDrawn(main, [&] { main.tsLst->cbLstFltrPrd->setChecked(false); }));

    // The contains filters in the data layer alone (the list read anew under them), through the text index
    // and by the plain match that scans every order (on SQLite; a server chooses its plan itself).
    using Field = data::OrderListFilters::TextField;
    const struct {
        Field field;
        const char* text;
        const char* what;
        const char* key;
    } containsCases[] = {{Field::Client, "иван", "customer", "customer"},
                         {Field::Phone, "916", "phone", "phone"},
                         {Field::Number, "-0123", "receipt number", "number"}};
    std::printf("\ncontains filters in the data layer (target <= 20 ms)\n");
    for (const bool index : {true, false}) {
        dm.orderList.setUseTextIndex(index);
        for (const auto& c : containsCases) {
            data::OrderListFilters f;
            f.byText = true;
            f.textField = c.field;
            f.text = QString::fromUtf8(c.text);
            dm.orderList.applyFilters(f); // warm
            QElapsedTimer timer;
            timer.start();
            const int runs = 5;
            for (int i = 0; i < runs; ++i)
                dm.orderList.applyFilters(f);
            const double ms = timer.nsecsElapsed() / 1e6 / runs;
            const QByteArray what =
                QStringLiteral("%1 contains \"%2\", %3")
                    .arg(QString::fromUtf8(c.what), f.text, QLatin1String(index ? "index" : "scan"))
                    .toUtf8();
            std::printf("%-44s %8.1f ms\n", what.constData(), ms);
            benchFigure(QStringLiteral("list.contains.%1_%2_ms")
                            .arg(QLatin1String(c.key), QLatin1String(index ? "index" : "scan"))
                            .toUtf8()
                            .constData(),
                        ms);
        }
    }
    dm.orderList.setUseTextIndex(true);
    dm.orderList.applyFilters({});

    // Paging down the list, drawing each page, for at most five seconds or to its end.
    grid->setFocus();
    grid->selectRow(0);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    int pages = 0;
    for (int before = -1; grid->currentIndex().row() != before && t.elapsed() < 5000;) {
        before = grid->currentIndex().row();
        key(grid, Qt::Key_PageDown);
        grid->viewport()->repaint();
        ++pages;
    }
    const double secs = t.nsecsElapsed() / 1e9;
    std::printf("\npage down through the list: %d pages in %.2f s = %.0f pages a second (target >= 60)\n",
                pages, secs, pages / secs);
    benchFigure("list.page_down_per_s", pages / secs);

    // Ctrl+End from the top: until the last order is the current row and drawn.
    grid->selectRow(0);
    QCoreApplication::processEvents();
    const double end = untilDrawn(main, [&] { key(grid, Qt::Key_End, Qt::ControlModifier); });
    const bool atLast =
        grid->currentIndex().row() == rows(grid) - 1 && !grid->model()->canFetchMore(QModelIndex());
    std::printf("%-44s %8.1f ms  (target <= 200)%s\n", "Ctrl+End to the last order", end,
                atLast ? "" : "  NOT on the last order");
    benchFigure("list.ctrl_end_ms", atLast ? end : -1);

    // The memory with the list and the cash book shown.
    main.pcMain->setCurrentWidget(main.tsCsh);
    QCoreApplication::processEvents();
    main.tsCsh->repaint();
    QCoreApplication::processEvents();
    const double rss = memoryMb("VmRSS"), peak = memoryMb("VmHWM");
    std::printf("%-44s %8.0f MB  (peak %.0f MB; target <= 200)\n", "memory, the list and the cash book shown",
                rss, peak);
    benchFigure("list.memory_mb", rss);
    benchFigure("list.memory_peak_mb", peak);
    return 0;
}
