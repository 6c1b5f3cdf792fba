// The report preview window on a report of many pages: only the pages in view are drawn, navigation and
// the fit modes show the right page at the right scale, two pages stand side by side, and saving as PDF
// and printing write every page.
#include "programrun.h"
#include "scripteddialogs.h"

#include "reports/engine/report.h"
#include "reports/ui/previewpageview.h"
#include "reports/ui/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

using reports::engine::PreparedReport;
using reports::printing::PreviewPageView;
using reports::printing::ReportPreview;

namespace {

constexpr int Pages = 60;
constexpr int Gap = reports::printing::PreviewLayout::Gap;

// A4 pages, each with its number in a framed box.
PreparedReport manyPages() {
    PreparedReport r;
    for (int i = 1; i <= Pages; ++i) {
        reports::engine::PreparedPage page;
        page.size = QSizeF(210, 297);
        reports::engine::PreparedItem number;
        number.rect = QRectF(20, 20, 80, 10);
        number.lines = {QStringLiteral("Страница %1").arg(i)};
        number.color = Qt::black;
        number.frame.left = number.frame.top = number.frame.right = number.frame.bottom = true;
        page.items.push_back(number);
        r.pages.push_back(page);
    }
    return r;
}

int pdfPages(const QString& pdf) {
    const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {pdf}, 30000);
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
}

// The pages whose rectangles meet the viewport.
int pagesInView(const PreviewPageView& view) {
    int n = 0;
    for (int i = 0; i < view.pageCount(); ++i)
        if (view.pageRect(i).intersects(view.viewport()->rect())) ++n;
    return n;
}

struct Window {
    explicit Window(const PreparedReport& report, core::Dialogs& dialogs)
        : dialog(reports::printing::createPreviewDialog(report, dialogs, nullptr)) {
        dialog->resize(700, 500);
        dialog->show();
        view = dialog->pages();
    }
    QAction* action(const char* name) const { return dialog->findChild<QAction*>(QString::fromLatin1(name)); }
    QString pageField() const { return dialog->findChild<QLineEdit*>(QStringLiteral("edPage"))->text(); }
    QString zoomField() const {
        return dialog->findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentText();
    }

    std::unique_ptr<ReportPreview> dialog;
    PreviewPageView* view;
};

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    void drawsOnlyThePagesInView();
    void navigation();
    void fitModesAndZoom();
    void twoPagesSideBySide();
    void savesAndPrintsEveryPage();

private:
    const PreparedReport m_report = manyPages();
};

void TestReportPreview::drawsOnlyThePagesInView() {
    ScriptedDialogs dialogs;
    Window w(m_report, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    QTRY_VERIFY(w.view->pagesDrawn() > 0);
    QCoreApplication::processEvents();
    // The whole first page fits the window: it alone is drawn.
    QCOMPARE(pagesInView(*w.view), 1);
    QCOMPARE(w.view->pagesDrawn(), 1);

    // At the end only the pages now in view are drawn; back at the start the first page is kept.
    QTest::keyClick(w.view, Qt::Key_End);
    QCOMPARE(w.view->currentPage(), Pages - 1);
    QTRY_COMPARE(w.view->pagesDrawn(), 1 + pagesInView(*w.view));
    const int drawn = w.view->pagesDrawn();
    QTest::keyClick(w.view, Qt::Key_Home);
    QCoreApplication::processEvents();
    QCOMPARE(w.view->pagesDrawn(), drawn);

    // A new zoom draws anew, again only what is in view.
    w.action("actFitWidth")->trigger();
    QTRY_COMPARE(w.view->pagesDrawn(), drawn + pagesInView(*w.view));
    QVERIFY(pagesInView(*w.view) <= 2);
}

void TestReportPreview::navigation() {
    ScriptedDialogs dialogs;
    Window w(m_report, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    w.action("actFitWidth")->trigger(); // taller pages than the window: every page can reach the top
    QCOMPARE(w.dialog->findChild<QLabel*>(QStringLiteral("lbPageCount"))->text().trimmed(),
             QStringLiteral("из %1").arg(Pages));
    QCOMPARE(w.pageField(), QStringLiteral("1"));

    struct Step {
        const char* what; // an action's name, a key, or a typed page number
        int page;         // the current page afterwards, from 0
    };
    const Step steps[] = {{"actNextPage", 1},
                          {"actNextPage", 2},
                          {"actLastPage", Pages - 1},
                          {"actPrevPage", Pages - 2},
                          {"actFirstPage", 0},
                          {"actPrevPage", 0},
                          {"PgDn", 1},
                          {"End", Pages - 1},
                          {"PgUp", Pages - 2},
                          {"Home", 0},
                          {"17", 16},
                          {"999", Pages - 1},
                          {"x", Pages - 1},
                          {"0", 0}};
    const QMap<QString, Qt::Key> keys = {
        {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    for (const Step& s : steps) {
        const QString what = QString::fromLatin1(s.what);
        if (what.startsWith(QLatin1String("act"))) {
            w.action(s.what)->trigger();
        } else if (keys.contains(what)) {
            QTest::keyClick(w.view, keys[what]);
        } else {
            auto* field = w.dialog->findChild<QLineEdit*>(QStringLiteral("edPage"));
            field->selectAll();
            QTest::keyClicks(field, what);
            QTest::keyClick(field, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        QVERIFY2(w.view->currentPage() == s.page, s.what);
        QVERIFY2(w.pageField() == QString::number(s.page + 1), s.what);
        // The page is shown at the top of the window.
        QVERIFY2(w.view->pageRect(s.page).top() == Gap, s.what);
    }

    // Scrolling makes the page most in view the current one.
    w.view->verticalScrollBar()->setValue(w.view->pageRect(30).top() - w.view->pageRect(0).top());
    QCOMPARE(w.view->currentPage(), 30);
    QCOMPARE(w.pageField(), QStringLiteral("31"));

    QTest::keyClick(w.view, Qt::Key_Escape);
    QVERIFY(!w.dialog->isVisible());
}

void TestReportPreview::fitModesAndZoom() {
    ScriptedDialogs dialogs;
    Window w(m_report, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    const QSize viewport = w.view->viewport()->size();
    // The whole page: A4 upright in a wider window touches its top and bottom.
    QVERIFY(w.action("actFitPage")->isChecked());
    QRect page = w.view->pageRect(0);
    QVERIFY(qAbs(page.height() - (viewport.height() - 2 * Gap)) <= 1);
    QVERIFY(w.view->viewport()->rect().contains(page));
    QVERIFY(qAbs(page.width() / double(page.height()) - 210.0 / 297) < 0.01);

    w.action("actFitWidth")->trigger();
    QVERIFY(w.action("actFitWidth")->isChecked());
    QVERIFY(!w.action("actFitPage")->isChecked());
    page = w.view->pageRect(0);
    QVERIFY(qAbs(page.width() - (w.view->viewport()->width() - 2 * Gap)) <= 1);
    QCOMPARE(w.zoomField(), QStringLiteral("%1%").arg(std::lround(w.view->zoom() * 100)));
    // The fit follows the window.
    w.dialog->resize(900, 500);
    QTRY_VERIFY(qAbs(w.view->pageRect(0).width() - (w.view->viewport()->width() - 2 * Gap)) <= 1);

    // A typed zoom: the page at twice its size on the screen; no fit any more.
    auto* zoom = w.dialog->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("200"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.view->zoom(), 2.0);
    QCOMPARE(w.view->fit(), PreviewPageView::Fit::None);
    QVERIFY(!w.action("actFitWidth")->isChecked());
    const double dotsPerMm = w.view->logicalDpiY() / 25.4;
    QCOMPARE(w.view->pageRect(0).width(), int(std::lround(210 * dotsPerMm * 2)));
    QCOMPARE(w.zoomField(), QStringLiteral("200%"));

    // Ctrl+wheel and the buttons step the zoom; it stays within its bounds.
    QWheelEvent wheel(QPointF(50, 50), w.view->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.view->viewport(), &wheel);
    QCOMPARE(w.view->zoom(), 2.0 * PreviewPageView::ZoomStep);
    w.action("actZoomOut")->trigger();
    QCOMPARE(w.view->zoom(), 2.0);
    for (int i = 0; i < 30; ++i)
        w.action("actZoomIn")->trigger();
    QCOMPARE(w.view->zoom(), PreviewPageView::MaxZoom);
    QCOMPARE(w.zoomField(), QStringLiteral("800%"));
    // A page this large is not kept as a picture: every paint draws the part in view anew.
    const int drawn = w.view->pagesDrawn();
    w.view->viewport()->repaint();
    w.view->viewport()->repaint();
    QCOMPARE(w.view->pagesDrawn(), drawn + 2 * pagesInView(*w.view));
}

void TestReportPreview::twoPagesSideBySide() {
    ScriptedDialogs dialogs;
    Window w(m_report, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    w.action("actTwoPages")->trigger();
    QCOMPARE(w.view->pagesPerRow(), 2);
    const QRect first = w.view->pageRect(0), second = w.view->pageRect(1);
    QCOMPARE(second.top(), first.top());
    QCOMPARE(second.left(), first.right() + 1 + Gap);
    // Fitted whole, both are in view.
    QVERIFY(w.view->viewport()->rect().contains(first.united(second)));
    QTRY_VERIFY(w.view->pagesDrawn() >= 2);
    // Navigation moves by pairs.
    w.action("actNextPage")->trigger();
    QCOMPARE(w.view->currentPage(), 2);
    QCOMPARE(w.pageField(), QStringLiteral("3"));
    QCOMPARE(w.view->pageRect(2).top(), w.view->pageRect(3).top());
    w.action("actOnePage")->trigger();
    QCOMPARE(w.view->pageRect(3).top(), w.view->pageRect(2).bottom() + 1 + Gap);
    QCOMPARE(w.view->currentPage(), 2);
}

void TestReportPreview::savesAndPrintsEveryPage() {
    QTemporaryDir dir;
    const QString engine = dir.filePath(QStringLiteral("engine.pdf"));
    reports::engine::Report::writePdf(m_report, engine);
    QCOMPARE(pdfPages(engine), Pages);

    ScriptedDialogs dialogs;
    Window w(m_report, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    const QString saved = dir.filePath(QStringLiteral("отчет.pdf"));
    dialogs.answerFile(saved);
    w.action("actSavePdf")->trigger();
    QCOMPARE(pdfPages(saved), Pages);

    // Printing: Qt's print dialog, there printing to a file; then the preview closes.
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QString failure;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!print || !print->isVisible()) return;
        poll.stop();
        auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = print->findChild<QDialogButtonBox*>();
        if (!printers || !file || !buttons) {
            failure = QStringLiteral("the print dialog lacks its printer list, file field or buttons");
            print->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        file->setText(printed);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    poll.start(20);
    QTimer::singleShot(30000, w.dialog.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w.dialog.get())
            modal->close();
    });
    w.action("actPrint")->trigger();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(pdfPages(printed), Pages);
    QVERIFY(!w.dialog->isVisible());
}

QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
