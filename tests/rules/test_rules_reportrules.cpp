// Rules of the reports: money rounded to a power of ten, the cash report's rows, month names.
#include "rules/cashtotals.h"
#include "rules/monthname.h"
#include "rules/rounding.h"

#include <QtTest>

using rules::Currency;

class TestReportRules : public QObject {
    Q_OBJECT
private slots:
    void roundCurrencyTo_data();
    void roundCurrencyTo();
    void cashTotals();
    void monthYearName();
};

namespace {
// Parses decimal text with a point. A text that Currency::parse refuses ends the run through
// qFatal, so a mistyped row cannot quietly compare zeros.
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
    // The result is rounded to a multiple of 10^digits with ties to even: −2 means hundredths,
    // 2.345 → 2.34 and 2.355 → 2.36.
    QTest::newRow("hundredths, half to even down") << "2.345" << -2 << "2.34";
    QTest::newRow("hundredths, half to even up") << "2.355" << -2 << "2.36";
    QTest::newRow("hundredths, above half") << "2.3451" << -2 << "2.35";
    // Negative halves mirror the positive ones: −2.345 → −2.34.
    QTest::newRow("negative half") << "-2.345" << -2 << "-2.34";
    QTest::newRow("negative above half") << "-2.3451" << -2 << "-2.35";
    QTest::newRow("whole units") << "2.5" << 0 << "2";
    QTest::newRow("whole units, odd half") << "3.5" << 0 << "4";
    // Positive digits round left of the point: 125 is a tie between 120 and 130 and goes to the
    // even 120, while 151 goes to 200.
    QTest::newRow("tens") << "125" << 1 << "120";
    QTest::newRow("hundreds") << "151" << 2 << "200";
    // Digits finer than Currency's four decimals leave the value as it is, and 10^30 is beyond any
    // amount, so the result is 0.
    QTest::newRow("finer than money") << "1.2345" << -6 << "1.2345";
    QTest::newRow("beyond any amount") << "1234" << 30 << "0";
}

void TestReportRules::roundCurrencyTo() {
    QFETCH(QString, value);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(rules::RoundCurrencyTo(money(qPrintable(value)), digits), money(qPrintable(expected)));
}

void TestReportRules::cashTotals() {
    QCOMPARE(rules::CashRowOf(3), rules::CashRow::Materials);
    QCOMPARE(rules::CashRowOf(4), rules::CashRow::Works);
    // Every kind other than 3 and 4 falls into the Other row.
    for (int other : {0, 1, 2})
        QCOMPARE(rules::CashRowOf(other), rules::CashRow::Other);
    // add splits by sign: a positive amount goes into in[row], a negative one into out[row] as its
    // magnitude, and zero leaves both unchanged.
    rules::CashTotals t;
    t.add(rules::CashRow::Works, money("100.5"));
    t.add(rules::CashRow::Works, money("-30"));
    t.add(rules::CashRow::Works, money("0"));
    t.add(rules::CashRow::Other, money("-0.0001"));
    // Works lands at index 0 and Other at index 2; index 1 gets nothing here and stays zero.
    // −0.0001 shows that even the smallest amount goes into out.
    QCOMPARE(t.in[0], money("100.5"));
    QCOMPARE(t.out[0], money("30"));
    QCOMPARE(t.in[2], Currency());
    QCOMPARE(t.out[2], money("0.0001"));
    QCOMPARE(t.in[1], Currency());
    QCOMPARE(t.out[1], Currency());
}

void TestReportRules::monthYearName() {
    QCOMPARE(rules::MonthYearName(2024, 1), QStringLiteral("Январь 2024"));
    QCOMPARE(rules::MonthYearName(1999, 12), QStringLiteral("Декабрь 1999"));
    // A month outside 1..12 gives an empty string.
    QCOMPARE(rules::MonthYearName(2024, 0), QString());
    QCOMPARE(rules::MonthYearName(2024, 13), QString());
}

// Unlike the other files, QTEST_MAIN creates an application object before running the slots.
QTEST_MAIN(TestReportRules)
#include "test_rules_reportrules.moc"
