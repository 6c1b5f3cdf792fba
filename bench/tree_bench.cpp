// The tree reference-book window on a big materials book (500 folders, 20 000 elements): how long it
// takes from the call to the window drawn, and from a click on a folder to its rows drawn.
//
//     gmv-bench-tree [--pg CONNSTRING [--reuse]]   (with --pg: an empty PostgreSQL database, or with
//                                                  --reuse one an earlier run filled)
#include "benchsupport.h"
#include "books/frm_treehb.h"
#include "books/treefolderview.h"
#include "books/treehbgrid.h"
#include "core/dialogs.h"
#include "data/dm.h"
#include "mainwindow/referencebooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace books;
using namespace mainwindow;

namespace {

constexpr int Folders = 500;
constexpr int Elements = 20000;
constexpr int BigFolderElements = 5000; // one folder holds a quarter of the book

// Folders 101..600: fifty under the three root folders, each with nine sub-folders. Elements from 1001
// on: a quarter in the first sub-folder, the rest spread over all folders.
void fillMaterials(db::Connection& db) {
    db::Transaction tx(db, true);
    QStringList rows;
    auto flush = [&] {
        if (rows.isEmpty()) return;
        db.exec(QStringLiteral("INSERT INTO TMC (TMCID, TMCArt, TMCNm, UpID, IsFld, ClsID, Ratio) VALUES ") +
                rows.join(QLatin1Char(',')));
        rows.clear();
    };
    int key = 101;
    std::vector<int> folders;
    for (int top = 0; top < Folders / 10; ++top) {
        const int topKey = key++;
        const int root = top % 3 + 1;
        rows << QStringLiteral("(%1, NULL, 'Папка %2', %3, 1, %4, NULL)")
                    .arg(topKey)
                    .arg(top)
                    .arg(root)
                    .arg(root);
        folders.push_back(topKey);
        for (int sub = 0; sub < 9; ++sub) {
            rows << QStringLiteral("(%1, NULL, 'Папка %2.%3', %4, 1, %5, NULL)")
                        .arg(key)
                        .arg(top)
                        .arg(sub)
                        .arg(topKey)
                        .arg(root);
            folders.push_back(key++);
        }
    }
    flush();
    for (int i = 0; i < Elements; ++i) {
        const int folder = i < BigFolderElements ? folders[1] : folders[size_t(i) % folders.size()];
        rows << QStringLiteral("(%1, 'A-%2', 'Материал %2', %3, 0, NULL, 1.5)")
                    .arg(1001 + i)
                    .arg(i)
                    .arg(folder);
        if (rows.size() == 500) flush();
    }
    flush();
    tx.commit();
}

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-tree",
         "The tree reference-book window on 500 folders and 20 000 elements: opening it, switching folders.",
         "", 0, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    // The book as filled: its elements (keys from 1001 on) and no orders.
    const BenchFill materials{
        fillMaterials, [](db::Connection& db) {
            return db.scalar(QStringLiteral("SELECT count(*) FROM TMC WHERE TMCID >= 1001")).toLongLong() ==
                       Elements &&
                   db.scalar(QStringLiteral("SELECT count(*) FROM Dvc")).toLongLong() == 0;
        }};
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> base = openDemoDatabase(benchArgs, materials, exitCode);
    if (!base) return exitCode;
    base->db.close();
    const QString server = base->server;
    data::TDM dm(base->target(), server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;

    QWidget main;
    main.resize(1284, 712);
    main.show();
    const core::Dialogs dialogs; // a message goes to the error output
    TfrmTreeHB form(dialogs, &main);
    std::printf("tree reference book on %s: %d folders, %d elements (one folder with %d)\n\n",
                server.isEmpty() ? "SQLite" : "PostgreSQL", Folders, Elements, BigFolderElements);

    // The materials book as the main window's menu describes it, with pictures in the temporary folder.
    books::TreeBook book = std::find_if(treeBooks().begin(), treeBooks().end(), [](const TreeBookEntry& e) {
                               return e.id == BookId::Materials;
                           })->book;
    book.pictureFolder = base->folder.path();
    std::vector<double> opens, switches;
    double toTop = 0, toBig = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        QTimer::singleShot(0, &form, [&] {
            // Everything the window had to do before the user sees it, then its grid drawn.
            QCoreApplication::processEvents();
            form.dbg->viewport()->repaint();
            opens.push_back(ms(t));
            if (round == 0) {
                auto select = [&](int key) {
                    QElapsedTimer s;
                    s.start();
                    form.tv->setCurrentItem(form.nodeOf(key));
                    form.dbg->viewport()->repaint();
                    return ms(s);
                };
                for (int key = 103; key < 600; key += 10)
                    switches.push_back(select(key));
                toTop = select(0);
                toBig = select(102);
                select(103);
            }
            form.reject();
        });
        t.start();
        form.ShowTreeHB(dm.books.tbTMC, book, 1001 + round);
    }
    std::sort(opens.begin(), opens.end());
    std::sort(switches.begin(), switches.end());
    const double avg = std::accumulate(switches.begin(), switches.end(), 0.0) / double(switches.size());
    auto line = [](const QString& what, double value, const QString& note) {
        std::printf("%s %8.1f ms  %s\n", qPrintable(what.leftJustified(48)), value, qPrintable(note));
    };
    line("open: call to the grid drawn", opens[2], "(median of 5, target <= 200 ms)");
    line(QString(), opens.back(), "(slowest of 5, the first showing of the run)");
    line("folder switch: click to its ~30 rows drawn", avg, "(average, target <= 30 ms)");
    line(QString(), switches.back(), QStringLiteral("(slowest of %1)").arg(switches.size()));
    line("folder switch to \"Все\" (4 rows)", toTop, QString());
    line("folder switch to the folder of 5000 rows", toBig, QString());
    return 0;
}
