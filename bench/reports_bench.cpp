// The reports of the print dialog on a big demo database (an SQLite file in a temporary folder, or with
// --pg an empty PostgreSQL database; --reuse: one an earlier run filled), on the offscreen platform: each
// report from the click on "Просмотр" to its first page drawn at screen resolution, a long report written
// as PDF, the CSV export of a year's orders, beside the engine's own client time of each report's main
// statement; and the memory a year's report takes above the program's own. Prints figures, checks nothing.
//
//     gmv-bench-reports [ORDERS] [--pg CONNSTRING [--reuse]]
#include "benchsupport.h"
#include "clienttiming.h"
#include "controls/orveldateedit.h"
#include "core/dialogs.h"
#include "csvtiming.h"
#include "data/dm.h"
#include "fullorder.h"
#include "reports/engine/report.h"
#include "reports/rdm.h"
#include "reports/ui/frm_prn.h"
#include "reports/ui/previewpageview.h"
#include "reports/ui/reportpreview.h"
#include "reports/ui/reportprinting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace reports;

namespace {

using reports::engine::PreparedReport;
using reports::engine::Report;

constexpr int ReceiptRuns = 15;
constexpr int YearRuns = 3;
// The demo's last whole year.
const QDate YearFirst(2024, 1, 1);
const QDate YearLast(2024, 12, 31);

// A line of /proc/self/status in kB: "VmRSS" the resident memory now, "VmHWM" its peak.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(prefix)) return l.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak of the resident memory again from what is resident now.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double mb(long kb) {
    return kb / 1024.0;
}

void line(const QString& what, double ms, const QString& note) {
    std::printf("%-62s %9.1f ms   (%s)\n", qPrintable(what), ms, qPrintable(note));
}

void text(const QString& what) {
    std::printf("%s\n", qPrintable(what));
}

// What one click on "Просмотр" gave, as the show hook saw it.
struct Shown {
    int pages = 0;
    double preparedMs = 0; // from the click to the prepared report
    double drawnMs = 0;    // ... and its first page drawn
    long peakKb = 0;       // the peak resident memory from the click until the report was shown
    double previewWindowMs =
        0; // the program's preview window over the prepared report, until page 1 is painted
    double qtPreviewWindowMs = 0; // Qt's print preview over it (every page recorded), until it is shown
};

// The print dialog over the report data module, its preview showing nothing: the show hook draws the
// first page as the preview would and stops the clock there.
class Dialog {
public:
    Dialog(reports::TRDM& rdm, const core::Dialogs& dialogs, double dpi)
        : prn(rdm, dialogs), m_dialogs(dialogs) {
        rdm.setShowHook([this, dpi](const PreparedReport& r) {
            m_shown.preparedMs = m_clock.nsecsElapsed() / 1e6;
            m_shown.pages = int(r.pages.size());
            if (!r.pages.empty()) m_firstPage = Report::renderPage(r.pages.front(), dpi);
            m_shown.drawnMs = m_clock.nsecsElapsed() / 1e6;
            m_shown.peakKb = statusKb("VmHWM");
            if (withPreviewWindow) {
                m_shown.previewWindowMs = previewWindowMs(r);
                m_shown.peakKb = statusKb("VmHWM");
                m_shown.qtPreviewWindowMs = qtPreviewWindowMs(r);
            }
            if (also) also(r);
        });
        prn.show();
        QCoreApplication::processEvents();
    }

    // Chooses the list entry and the period (when given) as the user does before the click.
    void choose(int entry, const QDate& first = {}, const QDate& last = {}) {
        prn.setRgRptItemIndex(entry);
        if (first.isValid()) prn.deFDt->setDate(first);
        if (last.isValid()) prn.deLDt->setDate(last);
        QCoreApplication::processEvents();
    }

    Shown click() {
        m_shown = {};
        // What an earlier run freed goes back to the system, so that the peak is this run's own.
        malloc_trim(0);
        resetPeak();
        m_clock.start();
        prn.btPreview->click();
        QCoreApplication::processEvents();
        return m_shown;
    }

    // Also times the preview window the program shows until its first page is painted, and for
    // comparison Qt's print preview (which records every page before it shows the first), inside the show
    // hook after the clock stopped.
    bool withPreviewWindow = false;
    // Runs inside the show hook after the clock stopped, while the prepared report is open.
    std::function<void(const PreparedReport&)> also;
    TfrmPrn prn;

private:
    double previewWindowMs(const PreparedReport& r) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<printing::ReportPreview> window(printing::createPreviewDialog(r, m_dialogs, &prn));
        window->show();
        const QDeadlineTimer limit(60000);
        while (window->pages()->pagesDrawn() == 0 && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = t.nsecsElapsed() / 1e6;
        window->close();
        return ms;
    }

    double qtPreviewWindowMs(const PreparedReport& r) {
        QElapsedTimer t;
        t.start();
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        auto* window = new QPrintPreviewDialog(&printer, &prn);
        QObject::connect(window, &QPrintPreviewDialog::paintRequested, window,
                         [&r](QPrinter* p) { printing::printReport(r, *p); });
        window->show();
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        window->close();
        delete window;
        return ms;
    }

    const core::Dialogs& m_dialogs;
    QElapsedTimer m_clock;
    Shown m_shown;
    QImage m_firstPage;
};

struct Runs {
    std::vector<Shown> shown;
    // One figure of every run.
    template <typename T> std::vector<T> all(T Shown::*figure) const {
        std::vector<T> v;
        for (const Shown& s : shown)
            v.push_back(s.*figure);
        return v;
    }
    double drawnMs() const { return median(all(&Shown::drawnMs)); }
    double preparedMs() const { return median(all(&Shown::preparedMs)); }
    double minMs() const { return std::ranges::min(all(&Shown::drawnMs)); }
    double maxMs() const { return std::ranges::max(all(&Shown::drawnMs)); }
    long peakKb() const { return std::ranges::max(all(&Shown::peakKb)); }
};

// One click untimed (the first run reads the files into the caches), then `runs` timed clicks.
Runs clicks(Dialog& d, int runs) {
    d.click();
    Runs out;
    for (int i = 0; i < runs; ++i)
        out.shown.push_back(d.click());
    return out;
}

// The query's statement through our data layer (opened with every row read, then closed) beside the
// engine's own client, with the parameters the report's last run gave it.
void mainStatement(db::Query& q, const QString& what, const QString& file, const QString& server) {
    const double ours = medianMs(5, [&] {
        q.open();
        q.close();
    });
    line(QStringLiteral("  %1 (%2) in our data layer").arg(q.name(), what), ours,
         QStringLiteral("no target"));
    line(server.isEmpty() ? QStringLiteral("  the same statement in the sqlite3 shell")
                          : QStringLiteral("  the same statement in psql"),
         clientMs(q, file, server), QStringLiteral("the engine's own time, for comparison"));
}

// Returns the report's page count.
int yearReport(Dialog& d, int entry, const char* name, db::Query& main, const QString& what, long ownKb,
               const QString& file, const QString& server) {
    d.choose(entry, YearFirst, YearLast);
    const Runs r = clicks(d, YearRuns);
    d.withPreviewWindow = true;
    const Shown withWindow = d.click();
    d.withPreviewWindow = false;
    text(QStringLiteral("%1 of %2, %3 pages")
             .arg(QString::fromUtf8(name))
             .arg(YearFirst.year())
             .arg(r.shown.front().pages));
    line(QStringLiteral("  from the click to the first page drawn"), r.drawnMs(),
         QStringLiteral("target <= 1000; median of %1, min %2, max %3")
             .arg(YearRuns)
             .arg(r.minMs(), 0, 'f', 1)
             .arg(r.maxMs(), 0, 'f', 1));
    line(QStringLiteral("    of which to the prepared report"), r.preparedMs(), QStringLiteral("no target"));
    line(QStringLiteral("  then the preview window, its first page painted"), withWindow.previewWindowMs,
         QStringLiteral("no target; what the program's preview adds"));
    line(QStringLiteral("  click to the preview window showing page 1"),
         withWindow.preparedMs + withWindow.previewWindowMs, QStringLiteral("target <= 1000 (one run)"));
    line(QStringLiteral("  (Qt's print preview instead, every page recorded, shown)"),
         withWindow.qtPreviewWindowMs, QStringLiteral("for comparison: what the window replaced adds"));
    mainStatement(main, what, file, server);
    std::printf("  peak resident memory while it is prepared and open: %.1f MB, %.1f MB above the program's "
                "own   (target <= 150)\n",
                mb(r.peakKb()), mb(r.peakKb() - ownKb));
    std::printf(
        "  ... and with the preview window open over it: %.1f MB, %.1f MB above the program's own\n\n",
        mb(withWindow.peakKb), mb(withWindow.peakKb - ownKb));
    return r.shown.front().pages;
}

// The cash report of a period long enough for 100 pages, ending with the demo's last whole year, written
// as PDF by the engine's writer.
void longPdf(Dialog& d, const QString& folder, int yearPages) {
    const QString pdf = QDir(folder).filePath(QStringLiteral("cash.pdf"));
    int days = yearPages > 0 ? int(100.0 * YearFirst.daysTo(YearLast) / yearPages) + 2 : 366;
    Shown s;
    for (int tries = 0; tries < 20; ++tries, days += days / 4) {
        d.choose(3, YearLast.addDays(-days), YearLast);
        s = d.click();
        if (s.pages >= 100) break;
    }
    std::vector<double> times;
    d.also = [&](const PreparedReport& r) {
        QElapsedTimer t;
        t.start();
        Report::writePdf(r, pdf);
        times.push_back(t.nsecsElapsed() / 1e6);
    };
    for (int i = 0; i < YearRuns; ++i)
        d.click();
    d.also = {};
    text(QStringLiteral("cash report of %1 to %2 as PDF: %3 pages, %4 KB")
             .arg(d.prn.deFDt->date().toString(Qt::ISODate), YearLast.toString(Qt::ISODate))
             .arg(s.pages)
             .arg(QFileInfo(pdf).size() / 1024));
    line(QStringLiteral("  the prepared report written as PDF"), median(times),
         QStringLiteral("target <= 3000 for 100 pages: %1 ms per 100 pages; median of %2")
             .arg(median(times) * 100.0 / std::max(1, s.pages), 0, 'f', 1)
             .arg(YearRuns));
    std::printf("\n");
}

// Measures on a filled database: `file` is its path (for the sqlite3 shell), empty on a server.
int measure(const QString& target, const QString& file, const QString& server, qint64 order,
            const QString& folder, const core::Dialogs& dialogs) {
    data::TDM dm(target, server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;
    if (!dm.orderList.qrLst.locate(QStringLiteral("DvcID"), order)) {
        std::fprintf(stderr, "the order %lld is not in the list\n", static_cast<long long>(order));
        return 1;
    }
    const core::WaitService noWindow;
    reports::TRDM rdm(dm, QCoreApplication::applicationDirPath(), noWindow, dialogs);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    Dialog d(rdm, dialogs, dpi);
    malloc_trim(0);
    const long ownKb = statusKb("VmRSS");
    std::printf("the program's own resident memory with the database open and the print dialog shown: "
                "%.1f MB%s\n\n",
                mb(ownKb), resetPeak() ? "" : " (/proc/self/clear_refs refused: peaks count from the start)");

    // The receipt of one order in its fullest form: every row filled, a sketch, blank and content.
    d.choose(0);
    d.prn.rbRpt1_All->setChecked(true);
    const Runs receipt = clicks(d, ReceiptRuns);
    text(QStringLiteral(
             "receipt of order № %1 (%2 material lines, %3 work lines, a sketch; \"%4\"), %5 pages, "
             "drawn at %6 dpi")
             .arg(dm.orderList.qrLst.field(QStringLiteral("N")).value().toString())
             .arg(FullOrderMaterialLines)
             .arg(FullOrderWorkLines)
             .arg(d.prn.rbRpt1_All->text())
             .arg(receipt.shown.front().pages)
             .arg(dpi));
    line(QStringLiteral("  from the click to the first page drawn"), receipt.drawnMs(),
         QStringLiteral("target <= 100; median of %1, min %2, max %3")
             .arg(ReceiptRuns)
             .arg(receipt.minMs(), 0, 'f', 1)
             .arg(receipt.maxMs(), 0, 'f', 1));
    line(QStringLiteral("    of which to the prepared report"), receipt.preparedMs(),
         QStringLiteral("no target"));
    mainStatement(rdm.receipt.qrRpt1_2, QStringLiteral("the order's material lines"), file, server);
    std::printf("\n");

    const int cashPages = yearReport(d, 3, "cash report", rdm.qrRpt4_2, QStringLiteral("the money entries"),
                                     ownKb, file, server);
    yearReport(d, 1, "material journal (metals)", rdm.qrRpt2_2, QStringLiteral("the movements"), ownKb, file,
               server);

    longPdf(d, folder, cashPages);

    const CsvExportFigures csv =
        measureCsvExport(dm.DB, reports::CsvExportKind::Orders, YearFirst, YearLast, folder, file, server);
    text(QStringLiteral("CSV export of the orders of %1: %2 lines, %3 KB")
             .arg(YearFirst.year())
             .arg(csv.rows)
             .arg(csv.bytes / 1024));
    line(QStringLiteral("  from the query to the file in place"), csv.ms,
         QStringLiteral("target <= 1000; median of 5"));
    line(server.isEmpty() ? QStringLiteral("  the same statement in the sqlite3 shell")
                          : QStringLiteral("  the same statement in psql"),
         csv.clientMs, QStringLiteral("the engine's own time, for comparison"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-reports", "The print dialog's reports and the CSV export of a year on a demo database.",
         "ORDERS", 100000, true, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the program would show in a message box goes to the error output.
    core::Dialogs dialogs;
    dialogs.setResponder([](const core::Dialogs::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return (m.buttons & core::Dialogs::No) ? core::Dialogs::No : core::Dialogs::Ok;
    });
    std::unique_ptr<DemoDatabase> demo;
    qint64 order = 0;
    try {
        QElapsedTimer t;
        t.start();
        demo = std::make_unique<DemoDatabase>(benchArgs);
        if (demo->refused) return 2;
        db::Connection& db = demo->db;
        // An order from the middle of the year, given a full form.
        order = db.scalar(QStringLiteral("SELECT DvcID FROM Dvc WHERE Dt >= :d ORDER BY Dt, DvcID LIMIT 1"),
                          {{QStringLiteral("d"), QDateTime(QDate(YearFirst.year(), 6, 15), QTime(0, 0))}})
                    .toLongLong();
        makeFullOrder(db, order);
        const qint64 orders = db.scalar(QStringLiteral("SELECT count(*) FROM Dvc")).toLongLong();
        std::printf("Reports on a demo database: %s, %lld orders (%s in %.1f s)\n\n", demo->engineName(),
                    static_cast<long long>(orders), demo->filled ? "filled" : "reused, made ready",
                    t.elapsed() / 1000.0);
        db.close();
    } catch (const core::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    try {
        return measure(demo->target(), demo->server.isEmpty() ? demo->file : QString(), demo->server, order,
                       demo->folder.path(), dialogs);
    } catch (const core::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
