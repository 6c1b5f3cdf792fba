// The main window's pages laid out at the smallest size the window allows, on a small screen and on a big
// one: no two visible fields, labels or buttons cover each other, none is squeezed below the size it
// needs, the notes and the sketch keep a useful width, and a list filter that is switched on is named
// where it can be seen.
#include "app/frm_wait.h"
#include "controls/dbmemo.h"
#include "controls/orveldateedit.h"
#include "mainwindow/activefilterline.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/detailspage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "mainwindow/moneytab.h"
#include "mainwindow/sketchimage.h"
#include "mainwindowfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace mainwindow;

namespace {

// A screen of 1024 × 600 leaves the window about this much once its title bar and the desktop's panel
// have taken theirs.
const QSize SmallScreen(1024, 540);
const QSize BigScreen(1920, 1020);

bool inLayout(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (item->layout() && inLayout(item->layout(), w)) return true;
    }
    return false;
}

bool isContainer(const QWidget* w) {
    return w->layout() || qobject_cast<const QSplitter*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QStackedWidget*>(w) ||
           (qobject_cast<const QScrollArea*>(w) && !qobject_cast<const QAbstractItemView*>(w));
}

// The pieces a layout places: fields, labels, buttons, grids and composite edits (whose own parts are
// theirs to place), not the panels and group boxes that hold them.
bool isPiece(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && inLayout(parent->layout(), w) && !isContainer(w);
}

// The part of the widget that shows, in the window's coordinates: its rectangle cut by every parent's.
QRect shownRect(const QWidget* w, const QWidget* window) {
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

QString describe(const QWidget* w) {
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* l = qobject_cast<const QLabel*>(w)) name += " \"" + l->text() + '"';
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) name += " \"" + b->text() + '"';
    if (w->parentWidget()) name += " in " + w->parentWidget()->objectName();
    return name;
}

// What the layout owes the widget: the minimum set on it, else the minimum its content asks for.
QSize need(const QWidget* w) {
    const QSize hint = w->minimumSizeHint();
    return {w->minimumWidth() > 0 ? w->minimumWidth() : qMax(0, hint.width()),
            w->minimumHeight() > 0 ? w->minimumHeight() : qMax(0, hint.height())};
}

// Every pair of shown pieces that cover each other, and every piece given less than it needs.
QStringList layoutFaults(QWidget* window) {
    QList<QWidget*> pieces;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && isPiece(w) && !shownRect(w, window).isEmpty()) pieces << w;
    QStringList faults;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QWidget* a = pieces[i];
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            QWidget* b = pieces[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            if (shownRect(a, window).intersects(shownRect(b, window)))
                faults << describe(a) + " covers " + describe(b);
        }
        const QSize least = need(a);
        if (a->width() < least.width() || a->height() < least.height())
            faults << QStringLiteral("%1 is %2×%3, needs %4×%5")
                          .arg(describe(a))
                          .arg(a->width())
                          .arg(a->height())
                          .arg(least.width())
                          .arg(least.height());
    }
    return faults;
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nothingOverlaps_data();
    void nothingOverlaps();
    void minimumFitsTheSmallScreen();
    void switchedOnFilterIsNamedWhenItsBarIsOutOfSight();
    void filterLabelTakesItsText();

private:
    TfrmMain* main() const { return m_fx->main(); }
    void resizeWindow(QSize size);
    std::unique_ptr<MainWindowFixture> m_fx;
};

void TestWindowLayout::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    m_fx->db().raw().exec("INSERT INTO ServTp (ServTpID, Nm) VALUES (1, 'Ремонт')");
    m_fx->db().raw().exec("INSERT INTO Dvc (N, Dt, ClntNm, ServTp, LSts) VALUES "
                          "('19-0001', '2019-09-01T00:00:00', 'Иванов Пётр', 1, 1)");
    QVERIFY(m_fx->open([this](TfrmMain* main) { (new TfrmWait(main))->serveWaits(m_fx->waits()); }));
}

void TestWindowLayout::cleanup() {
    m_fx.reset();
}

void TestWindowLayout::resizeWindow(QSize size) {
    main()->resize(size.expandedTo(main()->minimumSize()));
    QTRY_COMPARE(main()->size(), size.expandedTo(main()->minimumSize()));
    QApplication::processEvents();
}

void TestWindowLayout::nothingOverlaps_data() {
    QTest::addColumn<QSize>("size"); // empty: the window's minimum
    QTest::addColumn<QString>("page");
    const std::pair<const char*, QSize> sizes[] = {
        {"minimum", QSize()}, {"small screen", SmallScreen}, {"big screen", BigScreen}};
    for (const auto& [sizeName, size] : sizes)
        for (const char* page : {"list", "materials", "works", "money", "cash"})
            QTest::addRow("%s, %s", sizeName, page) << size << QString::fromLatin1(page);
}

void TestWindowLayout::nothingOverlaps() {
    QFETCH(QSize, size);
    QFETCH(QString, page);
    TDetailsPage* details = main()->tsDtls;
    if (page == "list")
        main()->pcMain->setCurrentWidget(main()->tsLst);
    else if (page == "cash")
        main()->pcMain->setCurrentWidget(main()->tsCsh);
    else {
        main()->pcMain->setCurrentWidget(details);
        details->pcDtls->setCurrentWidget(page == "materials" ? details->tsDtlsTMC
                                          : page == "works"   ? details->tsWrkTMC
                                                              : static_cast<QWidget*>(details->tsDtlsMny));
    }
    resizeWindow(size.isEmpty() ? main()->minimumSize() : size);
    const QStringList faults = layoutFaults(main());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    if (page == "materials") {
        // Room for a few words of a note and for a sketch to be made out.
        QVERIFY(details->dbmNts->isVisible());
        QVERIFY2(details->dbmNts->width() >= 150, qPrintable(QString::number(details->dbmNts->width())));
        QVERIFY2(details->imgSkth->width() >= 140, qPrintable(QString::number(details->imgSkth->width())));
    }
}

// The window cannot be made smaller than its minimum, and that minimum fits a small screen.
void TestWindowLayout::minimumFitsTheSmallScreen() {
    const QSize least = main()->minimumSize();
    QVERIFY(!least.isEmpty());
    QVERIFY2(least.width() <= SmallScreen.width() && least.height() <= SmallScreen.height(),
             qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
    main()->resize(320, 200);
    QApplication::processEvents();
    QVERIFY(main()->width() >= least.width() && main()->height() >= least.height());
}

// On a narrow window the filter bar goes behind the tool bar's "»": a filter switched on is then named
// on a line of its own above the list, and the line goes once the bar is in sight again or the filter off.
void TestWindowLayout::switchedOnFilterIsNamedWhenItsBarIsOutOfSight() {
    TListPage* list = main()->tsLst;
    main()->pcMain->setCurrentWidget(list);
    resizeWindow(main()->minimumSize());
    QVERIFY(!list->pnlLstFltr->isVisibleTo(list->tlbLst));
    QVERIFY(!list->lbLstFltrOn->isVisible());

    list->deLstFltrPrdFDt->setDate(QDate(2019, 9, 1));
    list->deLstFltrPrdLDt->setDate(QDate(2019, 9, 30));
    list->cbLstFltrPrd->setChecked(true);
    list->setLcbLstFltrServKeyValue(1);
    list->cbLstFltrServ->setChecked(true);
    QTRY_VERIFY(list->lbLstFltrOn->isVisible());
    QCOMPARE(list->lbLstFltrOn->text(),
             QStringLiteral("Включён фильтр: период с 01.09.2019 по 30.09.2019; услуга «Ремонт»"));
    QVERIFY(main()->rect().contains(shownRect(list->lbLstFltrOn, main())));
    const QStringList faults = layoutFaults(main());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    resizeWindow(BigScreen);
    QVERIFY(list->pnlLstFltr->isVisible());
    QTRY_VERIFY(!list->lbLstFltrOn->isVisible());
    resizeWindow(main()->minimumSize());
    QTRY_VERIFY(list->lbLstFltrOn->isVisible());
    list->cbLstFltrPrd->setChecked(false);
    list->cbLstFltrServ->setChecked(false);
    QVERIFY(!list->lbLstFltrOn->isVisible());
}

// The label of the text filter is as wide as the field named in it.
void TestWindowLayout::filterLabelTakesItsText() {
    TListPage* list = main()->tsLst;
    resizeWindow(BigScreen);
    for (QAction* item : {list->miLstFltrDocN, list->miLstFltrTel, list->miLstFltrClnt}) {
        item->trigger();
        QApplication::processEvents();
        QLabel* label = list->lbLstFltr;
        QVERIFY(label->text().contains(item->text()));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->text()));
    }
}

QTEST_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
