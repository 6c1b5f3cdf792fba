/*
 * Checks receipt number formatting. The placeholders [N] and [YY], in any letter case, are
 * replaced at every occurrence: [N] by the counter zero-padded to the given width and [YY] by the
 * last two digits of the year. Any other text, other bracketed words included, stays as it is.
 */
#include "rules/receiptnumber.h"

#include <QtTest>

class TestReceiptNumber : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
};

void TestReceiptNumber::format_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("digits");
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");

    QTest::newRow("defaults, first number") << "[YY]-[N]" << 4 << qint64(1) << 2019 << "19-0001";
    QTest::newRow("counter 0") << "[YY]-[N]" << 4 << qint64(0) << 2019 << "19-0000";
    // Padding only widens and never cuts: 12345 with two digits stays 12345.
    QTest::newRow("never cut") << "[YY]-[N]" << 2 << qint64(12345) << 2019 << "19-12345";
    QTest::newRow("exactly the digits") << "[N]" << 4 << qint64(1234) << 2019 << "1234";
    QTest::newRow("counter first") << "[N]/[YY]" << 4 << qint64(7) << 2019 << "0007/19";
    QTest::newRow("lower case") << "[n]/[yy]" << 4 << qint64(7) << 2019 << "0007/19";
    QTest::newRow("mixed case") << "[Yy]-[n]" << 4 << qint64(7) << 2019 << "19-0007";
    // Every occurrence is replaced in every case mix, each [N] padded to three digits.
    QTest::newRow("every occurrence") << "[N][YY]-[n]-[yY]" << 3 << qint64(5) << 2019 << "00519-005-19";
    QTest::newRow("no placeholders") << "Квитанция" << 4 << qint64(7) << 2019 << "Квитанция";
    QTest::newRow("empty format") << "" << 4 << qint64(7) << 2019 << "";
    // The width applies to the whole decimal text, sign included, so −5 at width 4 gets two zeros
    // in front of the minus.
    QTest::newRow("zeros before minus") << "[N]" << 4 << qint64(-5) << 2019 << "00-5";
    // A width of zero or below means no padding.
    QTest::newRow("digits 0") << "[N]" << 0 << qint64(7) << 2019 << "7";
    QTest::newRow("digits negative") << "[N]" << -3 << qint64(7) << 2019 << "7";
    QTest::newRow("year 2005") << "[YY]-[N]" << 4 << qint64(7) << 2005 << "05-0007";
    // Only the year modulo 100 is used, so 2100 gives 00 and 2005 gives 05.
    QTest::newRow("year 2100") << "[YY]" << 4 << qint64(7) << 2100 << "00";
    // In [[N]] only the inner [N] is replaced; [Y], [NN], a bare N and YY are left as they are.
    QTest::newRow("brackets kept") << "[[N]] [Y] [NN] N YY" << 2 << qint64(3) << 2019 << "[03] [Y] [NN] N YY";
    // The largest qint64 is printed in full, all 19 digits.
    QTest::newRow("largest counter") << "[N]" << 4 << std::numeric_limits<qint64>::max() << 2019
                                     << "9223372036854775807";
}

void TestReceiptNumber::format() {
    QFETCH(QString, format);
    QFETCH(int, digits);
    QFETCH(qint64, counter);
    QFETCH(int, year);
    QFETCH(QString, expected);
    QCOMPARE(rules::FormatReceiptNumber(format, digits, counter, year), expected);
}

QTEST_APPLESS_MAIN(TestReceiptNumber)
#include "test_rules_receiptnumber.moc"
