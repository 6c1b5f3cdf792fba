// Rules of the reports: money rounded to a power of ten, the cash report's rows, month names.
#include "rules/cashtotals.h"
#include "rules/monthname.h"
#include "rules/rounding.h"

#include <QtTest>

using data::Currency;

class TestReportRules : public QObject {
    Q_OBJECT
private slots:
    void roundCurrencyTo_data();
    void roundCurrencyTo();
    void cashTotals();
    void monthYearName();
};

namespace {
Currency money(const char* text) {
    Currency c;
    if (!Currency::parse(QString::fromLatin1(text), &c)) qFatal("bad money text");
    return c;
}
} // namespace

void TestReportRules::roundCurrencyTo_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hundredths, half to even down") << "2.345" << -2 << "2.34";
    QTest::newRow("hundredths, half to even up") << "2.355" << -2 << "2.36";
    QTest::newRow("hundredths, above half") << "2.3451" << -2 << "2.35";
    QTest::newRow("negative half") << "-2.345" << -2 << "-2.34";
    QTest::newRow("negative above half") << "-2.3451" << -2 << "-2.35";
    QTest::newRow("whole units") << "2.5" << 0 << "2";
    QTest::newRow("whole units, odd half") << "3.5" << 0 << "4";
    QTest::newRow("tens") << "125" << 1 << "120";
    QTest::newRow("hundreds") << "151" << 2 << "200";
    QTest::newRow("finer than money") << "1.2345" << -6 << "1.2345";
    QTest::newRow("beyond any amount") << "1234" << 30 << "0";
}

void TestReportRules::roundCurrencyTo() {
    QFETCH(QString, value);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(data::RoundCurrencyTo(money(qPrintable(value)), digits), money(qPrintable(expected)));
}

void TestReportRules::cashTotals() {
    QCOMPARE(data::CashRowOf(3), data::CashRow::Materials);
    QCOMPARE(data::CashRowOf(4), data::CashRow::Works);
    for (int other : {0, 1, 2})
        QCOMPARE(data::CashRowOf(other), data::CashRow::Other);
    data::CashTotals t;
    t.add(data::CashRow::Works, money("100.5"));
    t.add(data::CashRow::Works, money("-30"));
    t.add(data::CashRow::Works, money("0"));
    t.add(data::CashRow::Other, money("-0.0001"));
    QCOMPARE(t.in[0], money("100.5"));
    QCOMPARE(t.out[0], money("30"));
    QCOMPARE(t.in[2], Currency());
    QCOMPARE(t.out[2], money("0.0001"));
    QCOMPARE(t.in[1], Currency());
    QCOMPARE(t.out[1], Currency());
}

void TestReportRules::monthYearName() {
    QCOMPARE(data::MonthYearName(2024, 1), QStringLiteral("Январь 2024"));
    QCOMPARE(data::MonthYearName(1999, 12), QStringLiteral("Декабрь 1999"));
    QCOMPARE(data::MonthYearName(2024, 0), QString());
    QCOMPARE(data::MonthYearName(2024, 13), QString());
}

QTEST_MAIN(TestReportRules)
#include "test_rules_reportrules.moc"
