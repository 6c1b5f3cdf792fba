/*
 * Checks the totals of an order. The prices of works and materials add up to what is owed, the
 * money entries add up to what was paid, and due() is the difference. All arithmetic is in
 * Currency, so amounts stay exact, and an empty order gives zero throughout.
 */
#include "rules/ordertotals.h"

#include <QtTest>

using rules::Currency;

class TestOrderTotals : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
};

namespace {
// Builds a Currency from a double literal so that the rows stay short.
Currency money(double units) {
    return Currency::fromDouble(units);
}
} // namespace

void TestOrderTotals::totals_data() {
    QTest::addColumn<std::vector<Currency>>("works");
    QTest::addColumn<std::vector<Currency>>("materials");
    QTest::addColumn<std::vector<Currency>>("entries");
    QTest::addColumn<Currency>("paid");
    QTest::addColumn<Currency>("due");
    // Empty lists give zero both paid and due.
    QTest::newRow("empty order") << std::vector<Currency>{} << std::vector<Currency>{}
                                 << std::vector<Currency>{} << Currency() << Currency();
    // Owed is 300 + 1250.5 + 2000 = 3550.5, paid is 3000, and 550.5 is due.
    QTest::newRow("prepayment on the order, works and a material")
        << std::vector<Currency>{money(300), money(1250.5)} << std::vector<Currency>{money(2000)}
        << std::vector<Currency>{money(3000)} << money(3000) << money(550.5);
    // Money handed back to the customer is a negative entry: it takes away from what was paid.
    QTest::newRow("money paid back") << std::vector<Currency>{money(1000)} << std::vector<Currency>{}
                                     << std::vector<Currency>{money(1500), money(-500)} << money(1000)
                                     << Currency();
    // Overpayment shows as a negative due, −50, and is not clamped at zero.
    QTest::newRow("overpaid") << std::vector<Currency>{money(100)} << std::vector<Currency>{}
                              << std::vector<Currency>{money(150)} << money(150) << money(-50);
    // Exact to the ten-thousandth: a double would not add these up to 0,3.
    QTest::newRow("tenths add up exactly")
        << std::vector<Currency>{money(0.1), money(0.2)} << std::vector<Currency>{} << std::vector<Currency>{}
        << Currency() << money(0.3);
}

void TestOrderTotals::totals() {
    QFETCH(std::vector<Currency>, works);
    QFETCH(std::vector<Currency>, materials);
    QFETCH(std::vector<Currency>, entries);
    QFETCH(Currency, paid);
    QFETCH(Currency, due);
    // paid is a stored field, while due() is computed from the totals on each call.
    const rules::OrderTotals t = rules::OrderTotalsOf(works, materials, entries);
    QCOMPARE(t.paid, paid);
    QCOMPARE(t.due(), due);
}

QTEST_APPLESS_MAIN(TestOrderTotals)
#include "test_rules_ordertotals.moc"
