#include "rules/moneytext.h"

#include <QtTest>
#include <limits>

using rules::Currency;

class TestMoneyText : public QObject {
    Q_OBJECT
private slots:
    void moneyText_data();
    void moneyText();
};

void TestMoneyText::moneyText_data() {
    QTest::addColumn<Currency>("amount");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("typedBack"); // the shown text can be typed in again
    auto raw = [](qint64 r) { return Currency::fromRaw(r); };
    QTest::newRow("zero") << Currency() << "0,00" << true;
    QTest::newRow("below a thousand") << raw(1505000) << "150,50" << true;
    QTest::newRow("a thousand") << Currency::fromInt(1000) << "1 000,00" << true;
    QTest::newRow("one decimal") << raw(12505000) << "1 250,50" << true;
    QTest::newRow("paid out") << Currency::fromInt(-3000) << "-3 000,00" << true;
    QTest::newRow("groups of three") << raw(1234567891234) << "123 456 789,12" << true;
    QTest::newRow("one kopeck out") << raw(-100) << "-0,01" << true;
    // Four decimals are rounded to two, an exact half to the even neighbour; a carry may make a group.
    QTest::newRow("half down to even") << raw(50) << "0,00" << true;
    QTest::newRow("half up to even") << raw(150) << "0,02" << true;
    QTest::newRow("below half") << raw(149) << "0,01" << true;
    QTest::newRow("carry into thousands") << raw(9999950) << "1 000,00" << true;
    QTest::newRow("no minus before zero") << raw(-40) << "0,00" << true;
    QTest::newRow("largest") << raw(std::numeric_limits<qint64>::max()) << "922 337 203 685 477,58" << false;
    QTest::newRow("smallest") << raw(std::numeric_limits<qint64>::min()) << "-922 337 203 685 477,58"
                              << false;
}

void TestMoneyText::moneyText() {
    QFETCH(Currency, amount);
    QFETCH(QString, expected);
    QFETCH(bool, typedBack);
    QCOMPARE(rules::MoneyText(amount), expected);
    // What is shown can be typed back, and gives the amount rounded to kopecks (the extremes of the range
    // are beyond what typing takes).
    if (!typedBack) return;
    Currency typed;
    QVERIFY(Currency::parse(expected, &typed));
    QCOMPARE(rules::MoneyText(typed), expected);
}

QTEST_APPLESS_MAIN(TestMoneyText)
#include "test_rules_moneytext.moc"
