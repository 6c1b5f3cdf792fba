// Full names and inherited values in a folder tree, over a real table.
#include "db/hzdatasets.h"
#include "db/treeutils.h"
#include "tempdatabase.h"

#include <QtTest>

using namespace data;
using namespace db;

class TestTreeUtils : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullName_data();
    void fullName();
    void ancestorValue_data();
    void ancestorValue();
    void leavesPositionAndFilterAlone();

private:
    // The temporary database holding TMC; m_db opens its path and m_tmc reads it, and being
    // declared last m_tmc is destroyed before the connection.
    TempDatabase m_tmp;
    Connection m_db;
    std::unique_ptr<THZTable> m_tmc;
};

void TestTreeUtils::initTestCase() {
    // 1 ДМ (-3) > 10 Золото (no class) > 11 Лом (0) > 12 Проба 585
    // 20 Без имени (null name, class -2) > 21 Рубин;  30 Сам по себе (top level);  40 Сирота (parent 99)
    m_tmp.raw().exec("DELETE FROM TMC");
    m_tmp.raw().exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld, ClsID) VALUES "
                     "(1, 'ДМ', 0, 1, -3), (10, 'Золото', 1, 1, NULL), (11, 'Лом', 10, 1, 0), (12, 'Проба "
                     "585', 11, 0, NULL), "
                     "(20, NULL, 0, 1, -2), (21, 'Рубин', 20, 0, NULL), (30, 'Сам по себе', 0, 0, NULL), "
                     "(40, 'Сирота', 99, 0, NULL)");
    // The connection and table are opened after the inserts, so the table reads these rows.
    m_db.open(m_tmp.path());
    m_tmc = std::make_unique<THZTable>(&m_db, "tbTMC", "TMC");
    m_tmc->open();
}

void TestTreeUtils::fullName_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    // The walk goes 12 to 11 to 10 to 1, stops at UpID 0, and joins the names root first with
    // "->".
    QTest::newRow("deep") << 12 << "ДМ->Золото->Лом->Проба 585";
    QTest::newRow("top level") << 30 << "Сам по себе";
    // A key with no row gives "?".
    QTest::newRow("missing") << 77 << "?";
    // Folder 20 has a null name, so it shows as "?" in the chain.
    QTest::newRow("parent without name") << 21 << "?->Рубин";
    // Parent 99 has no row; the chain ends quietly with the record's own name, with no "?".
    QTest::newRow("missing parent") << 40 << "Сирота";
}

void TestTreeUtils::fullName() {
    QFETCH(int, key);
    QFETCH(QString, name);
    QCOMPARE(db::TreeFullName(key, *m_tmc, "TMCNm", "TMCID", "UpID"), name);
}

void TestTreeUtils::ancestorValue_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");
    // Above 12, folder 11 holds 0 and 10 holds null, both skipped, so the first usable value is -3
    // from folder 1.
    QTest::newRow("skips null and 0") << 12 << QVariant(-3);
    // Only ancestors are examined: key 1's own -3 is ignored and it has no parent, so the result
    // is null.
    QTest::newRow("own value not examined") << 1 << QVariant();
    QTest::newRow("from a nameless folder") << 21 << QVariant(-2);
    QTest::newRow("none above") << 30 << QVariant();
    QTest::newRow("missing") << 77 << QVariant();
}

void TestTreeUtils::ancestorValue() {
    QFETCH(int, key);
    QFETCH(QVariant, value);
    const QVariant got = db::TreeAncestorValue(key, *m_tmc, "ClsID", "TMCID", "UpID");
    // Nullness is compared first; the integers only when a value is expected.
    QCOMPARE(got.isNull(), value.isNull());
    if (!value.isNull()) QCOMPARE(got.toInt(), value.toInt());
}

void TestTreeUtils::leavesPositionAndFilterAlone() {
    // A filtered table positioned on an element: the walk sees the hidden folders and moves nothing.
    m_tmc->setFilterText("IsFld=0");
    m_tmc->setFiltered(true);
    QVERIFY(m_tmc->locate("TMCID", 21));
    int scrolls = 0;
    // Counts scroll events so the test can show the walks never move the table's cursor.
    const core::Subscription scrolled = m_tmc->AfterScroll.subscribe([&](Dataset&) { ++scrolls; });
    QCOMPARE(db::TreeFullName(12, *m_tmc, "TMCNm", "TMCID", "UpID"),
             QStringLiteral("ДМ->Золото->Лом->Проба 585"));
    QCOMPARE(db::TreeAncestorValue(12, *m_tmc, "ClsID", "TMCID", "UpID").toInt(), -3);
    QCOMPARE(scrolls, 0);
    QVERIFY(m_tmc->filtered());
    QCOMPARE(m_tmc->field("TMCID").asInteger(), 21);
    // The rows with IsFld=0 are 12, 21, 30 and 40, so four shows the filter is still applied.
    QCOMPARE(m_tmc->recordCount(), 4);
}

QTEST_GUILESS_MAIN(TestTreeUtils)
#include "test_treeutils.moc"
