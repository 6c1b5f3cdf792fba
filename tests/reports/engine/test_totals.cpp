// The running values of the aggregates: what each gives over its rows, nulls left out, money kept exact,
// a reset after a footer and a snapshot taken back.
#include "moneyvalue.h"
#include "reports/engine/totals.h"

#include <QDate>
#include <QtTest>

using namespace reports;

using namespace reports::engine;

class TestTotals : public QObject {
    Q_OBJECT
private slots:
    void aggregates_data();
    void aggregates();
    void resetAndSnapshot();
};

void TestTotals::aggregates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    QTest::newRow("count leaves nulls out") << "COUNT" << QVariantList{1, null, 3} << QVariant(qlonglong(2));
    QTest::newRow("sum of no rows") << "SUM" << QVariantList{null} << QVariant(qlonglong(0));
    QTest::newRow("sum of money stays exact")
        << "SUM" << QVariantList{money("0,1"), null, money("0,2")} << money("0,3");
    QTest::newRow("average of no rows") << "AVG" << QVariantList{} << QVariant(qlonglong(0));
    QTest::newRow("average over the values, not the nulls")
        << "AVG" << QVariantList{money("2"), null, money("4,5")} << money("3,25");
    QTest::newRow("min of no rows") << "MIN" << QVariantList{null} << null;
    QTest::newRow("min") << "MIN" << QVariantList{5, 2.5, null, 9} << QVariant(2.5);
    QTest::newRow("max of dates") << "MAX"
                                  << QVariantList{QDate(2026, 3, 1), QDate(2026, 12, 1), QDate(2025, 1, 1)}
                                  << QVariant(QDate(2026, 12, 1));
}

void TestTotals::aggregates() {
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QFETCH(QVariant, expected);
    Node n;
    n.kind = Node::Kind::Aggregate;
    n.name = name;
    Totals totals;
    for (const QVariant& v : values)
        totals.add(n, v);
    const QVariant got = totals.value(n);
    QCOMPARE(got.isNull(), expected.isNull());
    QCOMPARE(got.typeId(), expected.typeId());
    if (!expected.isNull()) QCOMPARE(compare(got, expected), 0);
}

void TestTotals::resetAndSnapshot() {
    Node rows, sum;
    rows.kind = sum.kind = Node::Kind::Aggregate;
    rows.name = "COUNT";
    sum.name = "SUM";
    Totals totals;
    totals.countRow(rows);
    totals.add(sum, 10);
    // A row that moves to the next sheet is taken back from the sums of this one.
    const Totals before = totals;
    totals.countRow(rows);
    totals.add(sum, 5);
    QCOMPARE(totals.value(rows), QVariant(qlonglong(2)));
    totals = before;
    QCOMPARE(totals.value(rows), QVariant(qlonglong(1)));
    QCOMPARE(compare(totals.value(sum), 10), 0);
    // A footer's reset starts its aggregate afresh and leaves the others.
    totals.reset(sum);
    QCOMPARE(totals.value(sum), QVariant(qlonglong(0)));
    QCOMPARE(totals.value(rows), QVariant(qlonglong(1)));
    QVERIFY(resetsItsTotals(BandKind::GroupFooter) && resetsItsTotals(BandKind::PageFooter));
    QVERIFY(!resetsItsTotals(BandKind::MasterData) && !resetsItsTotals(BandKind::Overlay));
}

QTEST_GUILESS_MAIN(TestTotals)
#include "test_totals.moc"
