// The order list page on a big demo database: how long each filter takes from the key press to the
// grid showing its first rows, and how fast the grid pages down.
#include "app/frm_wait.h"
#include "benchsupport.h"
#include "controls/dbgrid.h"
#include "controls/orveldateedit.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "db/schema.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "tools/demodata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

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

void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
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
         "ORDERS", 100000});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    const int orders = benchArgs.count;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gmv.db"));
    {
        db::Connection db;
        db.create(file);
        db::schema::createDatabase(db);
        fillDemoDatabase(db, orders, 1);
    }
    data::TDM dm(file);
    if (!dm.ConnectDB()) return 1;
    const core::WaitService noWindow;
    const core::Dialogs dialogs; // a message goes to the error output
    TfrmMain main(dm, noWindow, dialogs);
    TfrmWait wait(&main);
    main.resize(1284, 712);
    main.show();
    QCoreApplication::processEvents();
    std::printf(
        "order list page, %d orders; from the key press to the first rows drawn (target <= 150 ms)\n\n",
        orders);

    auto report = [&](const char* what, double ms) {
        std::printf("%-44s %8.1f ms  %7d rows\n", what, ms, dm.orderList.qrLst.recordCount());
        QCoreApplication::processEvents();
    };

    typeFilter(main, main.tsLst->miLstFltrClnt, QStringLiteral("иван"));
    report("customer contains \"иван\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    report("text filter off (Esc)", untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Escape); }));
    typeFilter(main, main.tsLst->miLstFltrTel, QStringLiteral("916"));
    report("phone contains \"916\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    typeFilter(main, main.tsLst->miLstFltrDocN, QStringLiteral("-0123"));
    report("receipt number contains \"-0123\" (Enter)",
           untilDrawn(main, [&] { key(main.tsLst->edLstFltr, Qt::Key_Return); }));
    key(main.tsLst->edLstFltr, Qt::Key_Escape);
    QCoreApplication::processEvents();
    main.tsLst->lcbLstFltrServ->setCurrentIndex(1);
    report("service filter on", untilDrawn(main, [&] { main.tsLst->cbLstFltrServ->setChecked(true); }));
    report("service filter off", untilDrawn(main, [&] { main.tsLst->cbLstFltrServ->setChecked(false); }));
    const QDate last = dm.orderList.qrLst.field(QStringLiteral("Dt")).asDateTime().date();
    main.tsLst->deLstFltrPrdLDt->setDate(last);
    main.tsLst->deLstFltrPrdFDt->setDate(last.addMonths(-1));
    report("period: the last month", untilDrawn(main, [&] { main.tsLst->cbLstFltrPrd->setChecked(true); }));
    report("period off", untilDrawn(main, [&] { main.tsLst->cbLstFltrPrd->setChecked(false); }));

    // The contains filters in the data layer alone (the list read anew under them), through the text index
    // and by the plain match that scans every order (on SQLite; a server chooses its plan itself).
    using Field = data::OrderListFilters::TextField;
    const struct {
        Field field;
        const char* text;
        const char* what;
    } containsCases[] = {{Field::Client, "иван", "customer"},
                         {Field::Phone, "916", "phone"},
                         {Field::Number, "-0123", "receipt number"}};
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
            const QByteArray what =
                QStringLiteral("%1 contains \"%2\", %3")
                    .arg(QString::fromUtf8(c.what), f.text, QLatin1String(index ? "index" : "scan"))
                    .toUtf8();
            report(what.constData(), timer.nsecsElapsed() / 1e6 / runs);
        }
    }
    dm.orderList.setUseTextIndex(true);
    dm.orderList.applyFilters({});

    // Paging down through the whole list, drawing each page.
    main.tsLst->dbgLst->setFocus();
    main.tsLst->dbgLst->selectRow(0);
    QElapsedTimer t;
    t.start();
    int pages = 0;
    while (dm.orderList.qrLst.recNo() < dm.orderList.qrLst.recordCount() - 1 && t.elapsed() < 20000) {
        key(main.tsLst->dbgLst, Qt::Key_PageDown);
        main.tsLst->dbgLst->viewport()->repaint();
        ++pages;
    }
    const double secs = t.nsecsElapsed() / 1e9;
    std::printf("\npage down through the list: %d pages in %.2f s = %.0f pages a second (target >= 60)\n",
                pages, secs, pages / secs);
    return 0;
}
