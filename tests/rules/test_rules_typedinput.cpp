// The plain readers of what a user types or writes on gmv-db's command line, with the inputs the fuzz
// targets (tests/fuzz) are seeded with and the cases they found.
#include "rules/countargument.h"
#include "rules/currency.h"
#include "rules/typeddate.h"

#include <QtTest>
#include <limits>

using rules::Currency;

class TestTypedInput : public QObject {
    Q_OBJECT
private slots:
    void typedDates_data();
    void typedDates();
    void countArguments_data();
    void countArguments();
    void moneyFromReals_data();
    void moneyFromReals();
};

void TestTypedInput::typedDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // null: refused
    QTest::newRow("as shown") << "05.03.2026" << QDate(2026, 3, 5);
    QTest::newRow("blanks of the input mask") << " 5. 3.2026" << QDate(2026, 3, 5);
    QTest::newRow("empty mask") << "  .  .    " << QDate();
    QTest::newRow("two-digit year") << "05.03.26" << QDate();
    QTest::newRow("no such day") << "30.02.2026" << QDate();
    QTest::newRow("month 13") << "01.13.2026" << QDate();
    QTest::newRow("day beyond int") << "99999999999.03.2026" << QDate();
    QTest::newRow("four parts") << "05.03.2026.1" << QDate();
}

void TestTypedInput::typedDates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(rules::ParseTypedDate(text), date);
}

void TestTypedInput::countArguments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("count"); // -1: refused
    QTest::newRow("count") << "100000" << qint64(10'000'000) << qint64(100000);
    QTest::newRow("zero") << "0" << qint64(10) << qint64(0);
    QTest::newRow("the largest") << "4294967295" << qint64(0xFFFFFFFF) << qint64(0xFFFFFFFF);
    QTest::newRow("beyond the largest") << "4294967296" << qint64(0xFFFFFFFF) << qint64(-1);
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0xFFFFFFFF) << qint64(-1);
    QTest::newRow("negative") << "-1" << qint64(10) << qint64(-1);
    QTest::newRow("word") << "ten" << qint64(10) << qint64(-1);
    QTest::newRow("empty") << "" << qint64(10) << qint64(-1);
}

void TestTypedInput::countArguments() {
    QFETCH(QString, text);
    QFETCH(qint64, max);
    QFETCH(qint64, count);
    const auto n = rules::ParseCountArgument(text, max);
    QCOMPARE(n.value_or(-1), count);
}

// A real converted to money is rounded to four decimals; one beyond money's 64 bits, like one that is not
// finite, gives 0 instead of an undefined conversion.
void TestTypedInput::moneyFromReals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("kopecks") << 12.345 << qint64(123450);
    QTest::newRow("largest that fits") << 9.2e14 << qint64(9'200'000'000'000'000'000);
    QTest::newRow("beyond 64 bits") << 9.3e14 << qint64(0);
    QTest::newRow("far beyond") << -1e300 << qint64(0);
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(0);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestTypedInput::moneyFromReals() {
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Currency::fromDouble(value).raw(), raw);
}

QTEST_MAIN(TestTypedInput)
#include "test_rules_typedinput.moc"
