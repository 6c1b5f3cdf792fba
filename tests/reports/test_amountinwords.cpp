/*
 * Checks how money amounts are spelt in Russian words, using table-driven rows. AmountInWords is
 * tested for whole amounts in roubles or US dollars, and GroupWords for one three-digit group with
 * its scale noun. Each data function fills columns that the matching test function fetches row by
 * row. Each row is compared with one exact string, so a changed ending or capital letter fails
 * that row.
 */
#include "reports/amountinwords.h"

#include <QtTest>
#include <limits>

using reports::Scale;
using rules::Currency;

// Lets Scale serve as a QTest column type in group_data.
Q_DECLARE_METATYPE(reports::Scale)

namespace {
// A literal that Currency::parse refuses aborts the run, instead of silently testing a default
// amount.
Currency money(const char* text) {
    Currency c;
    if (!Currency::parse(QString::fromLatin1(text), &c)) qFatal("bad amount %s", text);
    return c;
}
} // namespace

class TestAmountInWords : public QObject {
    Q_OBJECT
private slots:
    void amount_data();
    void amount();
    void group_data();
    void group();
    void nounsAreCyrillic();
};

void TestAmountInWords::amount_data() {
    QTest::addColumn<Currency>("value");
    QTest::addColumn<bool>("dollars");
    QTest::addColumn<QString>("expected");
    auto row = [](const char* tag, const char* value, bool dollars, const char* expected) {
        QTest::newRow(tag) << money(value) << dollars << QString::fromUtf8(expected);
    };
    row("0", "0", false, "Ноль рублей 00 копеек");
    row("0.5", "0.5", false, "Ноль рублей 50 копеек");
    row("1.01", "1.01", false, "Один рубль 01 копейка");
    // The third fraction digit is dropped, not rounded: 12.345 gives 34 kopecks, where rounding
    // would give 35.
    row("12.345", "12.345", false, "Двенадцать рублей 34 копейки");
    row("16", "16", false, "Шестнадцать рублей 00 копеек");
    row("21", "21", false, "Двадцать один рубль 00 копеек");
    row("111.11", "111.11", false, "Сто одиннадцать рублей 11 копеек");
    row("1000", "1000", false, "Одна тысяча рублей 00 копеек");
    row("1001", "1001", false, "Одна тысяча один рубль 00 копеек");
    row("2 000 000", "2000000", false, "Два миллиона рублей 00 копеек");
    row("1 000 001", "1000001", false, "Один миллион один рубль 00 копеек");
    row("1.21 dollars", "1.21", true, "Один доллар 21 цент США");
    row("120.50", "120.50", false, "Сто двадцать рублей 50 копеек");

    row("fraction truncated", "0.999", false, "Ноль рублей 99 копеек");
    // 3.0199 keeps 01, because digits past the hundredths never carry into kopecks or roubles.
    row("fraction truncated, fourth digit", "3.0199", false, "Три рубля 01 копейка");
    row("kopecks 2 to 4", "0.24", false, "Ноль рублей 24 копейки");
    row("kopecks teens", "0.11", false, "Ноль рублей 11 копеек");
    row("kopecks 21", "5.21", false, "Пять рублей 21 копейка");
    row("ten", "10", false, "Десять рублей 00 копеек");
    row("hundred ten", "110", false, "Сто десять рублей 00 копеек");
    row("hundred one", "101", false, "Сто один рубль 00 копеек");
    row("thousands feminine", "2000", false, "Две тысячи рублей 00 копеек");
    row("thousands 22", "22002", false, "Двадцать две тысячи два рубля 00 копеек");
    row("thousands teens", "15000", false, "Пятнадцать тысяч рублей 00 копеек");
    row("millions teens", "12000000", false, "Двенадцать миллионов рублей 00 копеек");
    row("milliard", "1000000000", false, "Один миллиард рублей 00 копеек");
    row("milliards", "5003000000", false, "Пять миллиардов три миллиона рублей 00 копеек");
    row("trillions", "2000000000014", false, "Два триллиона четырнадцать рублей 00 копеек");
    row("dollars zero", "0", true, "Ноль долларов 00 центов США");
    row("dollars 2 to 4", "2.02", true, "Два доллара 02 цента США");
    row("dollars teens", "13.15", true, "Тринадцать долларов 15 центов США");
    row("dollars thousand", "1000", true, "Одна тысяча долларов 00 центов США");
    // The words read 922 337 203 685 477 roubles 58 kopecks. So the raw 9223372036854775807 holds
    // four fraction digits, and the last two of them, 07, are dropped.
    QTest::newRow("largest amount")
        << Currency::fromRaw(std::numeric_limits<qint64>::max()) << false
        << QStringLiteral(
               "Девятьсот двадцать два триллиона триста тридцать семь миллиардов двести три "
               "миллиона шестьсот восемьдесят пять тысяч четыреста семьдесят семь рублей 58 копеек");
    // The sign is not spelt, so −21.5 reads the same as 21.5.
    QTest::newRow("negative written as its size")
        << money("-21.5") << false << QStringLiteral("Двадцать один рубль 50 копеек");
}

void TestAmountInWords::amount() {
    QFETCH(Currency, value);
    QFETCH(bool, dollars);
    QFETCH(QString, expected);
    QCOMPARE(reports::AmountInWords(value, dollars), expected);
}

void TestAmountInWords::group_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<Scale>("scale");
    QTest::addColumn<bool>("dollars");
    QTest::addColumn<QString>("expected");
    // The noun follows the count's last digits: 1 takes one form, 2 to 4 (also 104) a second, and
    // 5 and up or 11 to 14 a third. Thousands are feminine (одна, две), while the other scales are
    // masculine.
    QTest::newRow("one thousand") << 1 << Scale::Thousands << false << "одна тысяча";
    QTest::newRow("two thousands") << 2 << Scale::Thousands << false << "две тысячи";
    QTest::newRow("two millions") << 2 << Scale::Millions << false << "два миллиона";
    QTest::newRow("21 milliards") << 21 << Scale::Milliards << false << "двадцать один миллиард";
    QTest::newRow("104 milliards") << 104 << Scale::Milliards << false << "сто четыре миллиарда";
    QTest::newRow("999 trillions") << 999 << Scale::Trillions << false
                                   << "девятьсот девяносто девять триллионов";
    QTest::newRow("13 thousands") << 13 << Scale::Thousands << false << "тринадцать тысяч";
    QTest::newRow("500 dollars") << 500 << Scale::Units << true << "пятьсот долларов";
    QTest::newRow("342 roubles") << 342 << Scale::Units << false << "триста сорок два рубля";
    QTest::newRow("50 roubles") << 50 << Scale::Units << false << "пятьдесят рублей";
    // The dollars flag changes only the unit noun, so a thousands group reads the same either way.
    QTest::newRow("thousands ignore dollars") << 1 << Scale::Thousands << true << "одна тысяча";
}

void TestAmountInWords::group() {
    QFETCH(int, count);
    QFETCH(Scale, scale);
    QFETCH(bool, dollars);
    QFETCH(QString, expected);
    QCOMPARE(reports::GroupWords(count, scale, dollars), expected);
}

void TestAmountInWords::nounsAreCyrillic() {
    // Every noun form of every scale, spelt with Cyrillic letters only.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Counts 1, 2 and 5 reach each of the three noun forms, so every form of every scale is
    // checked for a Latin letter mixed into the Cyrillic text.
    for (Scale scale :
         {Scale::Units, Scale::Thousands, Scale::Millions, Scale::Milliards, Scale::Trillions}) {
        for (int count : {1, 2, 5}) {
            for (bool dollars : {false, true}) {
                const QString text = reports::GroupWords(count, scale, dollars);
                QVERIFY2(!text.contains(latin), qPrintable(text));
            }
        }
    }
    // These counts lie outside the loop's 1, 2 and 5 and check the 2-to-4 and 5-and-up forms of
    // the larger scales.
    QCOMPARE(reports::GroupWords(3, Scale::Milliards, false), QStringLiteral("три миллиарда"));
    QCOMPARE(reports::GroupWords(7, Scale::Trillions, false), QStringLiteral("семь триллионов"));
}

// No application object is made, since the functions under test need no GUI.
QTEST_APPLESS_MAIN(TestAmountInWords)
#include "test_amountinwords.moc"
