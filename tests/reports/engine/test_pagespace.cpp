// When a flowing band starts the next sheet: it does not fit above the page footer, or it asks for a new
// page, but never on a sheet that has no flowing band yet.
#include "reports/engine/pagespace.h"

#include <QtTest>

using namespace reports;

using namespace reports::engine;

class TestPageSpace : public QObject {
    Q_OBJECT
private slots:
    void breaks_data();
    void breaks();
    void footerStandsOnTheBottomMargin();
};

void TestPageSpace::breaks_data() {
    QTest::addColumn<double>("fixed");   // page header and repeated headers, mm
    QTest::addColumn<double>("flowing"); // flowing bands already on the sheet, mm (0: none)
    QTest::addColumn<double>("height");  // the next band
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<bool>("breaks");
    // A sheet 100 mm high with margins of 10 mm and a page footer of 10 mm: bands flow from 10 to 80.
    QTest::newRow("fits") << 0.0 << 30.0 << 39.0 << false << false;
    QTest::newRow("fits exactly") << 0.0 << 30.0 << 40.0 << false << false;
    QTest::newRow("a little too tall") << 0.0 << 30.0 << 40.01 << false << true;
    QTest::newRow("the header takes room") << 20.0 << 30.0 << 40.0 << false << true;
    QTest::newRow("asks for a new page") << 0.0 << 5.0 << 1.0 << true << true;
    QTest::newRow("taller than a sheet, on an empty one") << 0.0 << 0.0 << 200.0 << false << false;
    QTest::newRow("a new page at the top of one") << 20.0 << 0.0 << 1.0 << true << false;
}

void TestPageSpace::breaks() {
    QFETCH(double, fixed);
    QFETCH(double, flowing);
    QFETCH(double, height);
    QFETCH(bool, newPage);
    QFETCH(bool, breaks);
    TemplatePage page;
    page.size = QSizeF(100, 100);
    page.margins = QMarginsF(10, 10, 10, 10);
    PageSpace space;
    space.startSheet(page, 10);
    QCOMPARE(space.top(), 10.0);
    if (fixed > 0) space.takeFixed(fixed);
    if (flowing > 0) space.takeFlowing(flowing);
    QCOMPARE(space.top(), 10 + fixed + flowing);
    QCOMPARE(space.breaksBefore(height, newPage), breaks);
    // A new sheet is empty again.
    space.startSheet(page, 10);
    QVERIFY(!space.breaksBefore(height, newPage));
}

void TestPageSpace::footerStandsOnTheBottomMargin() {
    TemplatePage page;
    page.size = QSizeF(148, 210);
    page.margins = QMarginsF(5, 5, 5, 8);
    QCOMPARE(PageSpace::footerTop(page, 12), 190.0);
}

QTEST_GUILESS_MAIN(TestPageSpace)
#include "test_pagespace.moc"
