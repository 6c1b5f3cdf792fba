/*
 * Checks the gram arithmetic of jewellery material lines. It covers rounding to hundredths with
 * ties to even, converting a line's quantity to grams by class and ratio, and the grams text. It
 * also checks the chain from grams written off (BQnt) and loss percent to grams in the article
 * (InArt), loss grams and remainder. Amounts from quantity and price are checked in exact
 * Currency. The balance of one line and of a whole order flags grams received that the written-off
 * columns do not account for. Inputs arrive as QVariant so that null cells can be fed in.
 */
#include "rules/grams.h"
#include "rules/gramsbalance.h"
#include "rules/rounding.h"

#include <QtTest>
#include <cmath>
#include <limits>
#include <stdexcept>

using rules::Currency;

namespace {
// A QVariant of type double that holds no value, standing for an empty numeric cell; it differs
// from a default-constructed, typeless QVariant.
const QVariant Null = QVariant(QMetaType::fromType<double>());
}

class TestGrams : public QObject {
    Q_OBJECT
private slots:
    void dec2_data();
    void dec2();
    void convert_data();
    void convert();
    void gramsText_data();
    void gramsText();
    void materialLine_data();
    void materialLine();
    void lossOfMinus100KeepsCaller();
    void currencyValuesStayExact();
    void amount_data();
    void amount();
    void lineBalance_data();
    void lineBalance();
    void orderBalance();
};

void TestGrams::dec2_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("already two decimals") << 10.7 << 10.7;
    QTest::newRow("rounds down") << 10.704 << 10.7;
    QTest::newRow("rounds up") << 10.706 << 10.71;
    // 0.125 and 0.375 are exact binary halves: they go to the even hundredth.
    QTest::newRow("half to even, down") << 0.125 << 0.12;
    QTest::newRow("half to even, up") << 0.375 << 0.38;
    QTest::newRow("negative half") << -0.125 << -0.12;
    // 2.675 is stored a little below the half, so it goes down.
    QTest::newRow("binary below half") << 2.675 << 2.67;
    // 0.1 + 0.2 is stored slightly above 0.3, yet it still rounds to 0.3.
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << 0.3;
    QTest::newRow("zero") << 0.0 << 0.0;
    // Rounding still works with nine integer digits, where a double keeps few decimals.
    QTest::newRow("large") << 123456789.126 << 123456789.13;
}

void TestGrams::dec2() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(rules::Dec2(x), expected);
}

void TestGrams::convert_data() {
    QTest::addColumn<int>("cls");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("expected");
    // Metal (class 3) keeps its grams whatever the ratio and rounds them to hundredths; stone
    // (class 2) multiplies by the ratio, 3 × 0.2 = 0.6 and 1.23 × 0.2 = 0.246 → 0.25.
    QTest::newRow("gold, grams as they are") << 3 << 0.585 << 10.7 << 10.7;
    QTest::newRow("metal rounded") << 3 << 1.0 << 10.705 << 10.71;
    QTest::newRow("stone by ratio") << 2 << 0.2 << 3.0 << 0.6;
    QTest::newRow("stone rounded") << 2 << 0.2 << 1.23 << 0.25;
    // A ratio of zero, a negative ratio or NaN gives the marker −1, even for metal, whose grams do
    // not use the ratio.
    QTest::newRow("metal, ratio 0") << 3 << 0.0 << 10.7 << -1.0;
    QTest::newRow("metal, negative ratio") << 3 << -1.0 << 10.7 << -1.0;
    QTest::newRow("metal, ratio missing") << 3 << std::numeric_limits<double>::quiet_NaN() << 10.7 << -1.0;
    QTest::newRow("stone, ratio 0") << 2 << 0.0 << 3.0 << -1.0;
    // Articles and lines with no class are never converted and always give −1.
    QTest::newRow("article") << 1 << 1.0 << 2.0 << -1.0;
    QTest::newRow("no class") << 0 << 1.0 << 2.0 << -1.0;
    // A zero quantity gives 0, not the −1 marker.
    QTest::newRow("zero quantity") << 3 << 1.0 << 0.0 << 0.0;
}

void TestGrams::convert() {
    QFETCH(int, cls);
    QFETCH(double, ratio);
    QFETCH(double, quantity);
    QFETCH(double, expected);
    QCOMPARE(rules::ConvertQuantityToGrams(cls, ratio, quantity), expected);
}

void TestGrams::gramsText_data() {
    QTest::addColumn<double>("grams");
    QTest::addColumn<QString>("expected");
    // Always two decimals with a comma and no grouping, followed by the word грамм; the −1 marker
    // is printed as it is.
    QTest::newRow("two decimals") << 10.7 << "10,70 грамм";
    QTest::newRow("below one") << 0.6 << "0,60 грамм";
    QTest::newRow("zero") << 0.0 << "0,00 грамм";
    QTest::newRow("not convertible") << -1.0 << "-1,00 грамм";
    QTest::newRow("no grouping") << 1234567.5 << "1234567,50 грамм";
}

void TestGrams::gramsText() {
    QFETCH(double, grams);
    QFETCH(QString, expected);
    QCOMPARE(rules::GramsText(grams), expected);
}

// One material line: from the grams written off and the loss to the grams in the article, then the
// loss in grams and the remainder the grid shows for the InArt the line holds (computed or typed).
void TestGrams::materialLine_data() {
    QTest::addColumn<QVariant>("bqnt");
    QTest::addColumn<QVariant>("loss");
    QTest::addColumn<double>("computedInArt");
    QTest::addColumn<QVariant>("lineInArt");
    QTest::addColumn<double>("lossGrams");
    QTest::addColumn<double>("remainder");

    // InArt = BQnt / (1 + loss/100): 10.7 / 1.07 = 10; the loss is 10 × 7% = 0.7, and the
    // remainder is 10.7 − 10 − 0.7 = 0.
    QTest::newRow("gold 10.7, loss 7")
        << QVariant(10.7) << QVariant(7.0) << 10.0 << QVariant(10.0) << 0.7 << 0.0;
    // With a typed InArt of 9 the loss follows it, 9 × 7% = 0.63, and the remainder takes the
    // rest: 10.7 − 9 − 0.63 = 1.07.
    QTest::newRow("typed InArt 9") << QVariant(10.7) << QVariant(7.0) << 10.0 << QVariant(9.0) << 0.63
                                   << 1.07;
    QTest::newRow("loss 2.5") << QVariant(20.5) << QVariant(2.5) << 20.0 << QVariant(20.0) << 0.5 << 0.0;
    QTest::newRow("stone, loss 0") << QVariant(0.6) << QVariant(0.0) << 0.6 << QVariant(0.6) << 0.0 << 0.0;
    // A null loss counts as 0%, so InArt equals BQnt.
    QTest::newRow("loss null counts 0") << QVariant(5.25) << Null << 5.25 << QVariant(5.25) << 0.0 << 0.0;
    // 10 / 1.03 = 9.7087..., 9.71; its loss 0.2913 gives 0.29.
    QTest::newRow("inexact quotient")
        << QVariant(10.0) << QVariant(3.0) << 9.71 << QVariant(9.71) << 0.29 << 0.0;
    // The quotient is rounded to grams once: 1.21495... is 1.21 (1.2150 first would give 1.22), and
    // 8.16504... is 8.17 (8.1650 first would give 8.16).
    QTest::newRow("quotient just below a half")
        << QVariant(1.30) << QVariant(7.0) << 1.21 << QVariant(1.21) << 0.08 << 0.01;
    // Loss 8.17 × 3% = 0.2451 → 0.25, and the remainder 8.41 − 8.17 − 0.25 comes out negative,
    // −0.01, because each figure was rounded on its own.
    QTest::newRow("quotient just above a half")
        << QVariant(8.41) << QVariant(3.0) << 8.17 << QVariant(8.17) << 0.25 << -0.01;
    // A negative loss raises InArt: 10 / 0.5 = 20, the loss grams are −10, and the remainder is 10
    // − 20 + 10 = 0.
    QTest::newRow("negative loss") << QVariant(10.0) << QVariant(-50.0) << 20.0 << QVariant(20.0) << -10.0
                                   << 0.0;
    // A remainder below zero is kept as it is, 10 − 12.5 = −2.5, and is not clamped.
    QTest::newRow("typed InArt above BQnt")
        << QVariant(10.0) << QVariant(0.0) << 10.0 << QVariant(12.5) << 0.0 << -2.5;
    // A null BQnt or InArt leaves no remainder; the loss still follows InArt.
    QTest::newRow("BQnt null") << Null << QVariant(10.0) << 0.0 << QVariant(5.0) << 0.5 << 0.0;
    // With a null InArt the computed value is 10 / 1.1 = 9.09, but the line's own InArt is empty,
    // so both its loss and its remainder are 0.
    QTest::newRow("InArt null") << QVariant(10.0) << QVariant(10.0) << 9.09 << Null << 0.0 << 0.0;
}

void TestGrams::materialLine() {
    QFETCH(QVariant, bqnt);
    QFETCH(QVariant, loss);
    QFETCH(double, computedInArt);
    QFETCH(QVariant, lineInArt);
    QFETCH(double, lossGrams);
    QFETCH(double, remainder);

    // The remainder is taken from the loss grams already rounded, so the three figures of a line
    // add up to BQnt to the hundredth.
    QCOMPARE(rules::InArtFromWrittenOff(bqnt, loss), computedInArt);
    const double lg = rules::LossGrams(lineInArt, loss);
    QCOMPARE(lg, lossGrams);
    QCOMPARE(rules::Remainder(bqnt, lineInArt, lg), remainder);
}

void TestGrams::lossOfMinus100KeepsCaller() {
    double inArt = 8.5;
    QString message;
    try {
        // A loss of −100% makes the factor 1 + loss/100 zero. The rule throws std::domain_error
        // naming the value and the Потери field, so the assignment never runs and inArt keeps 8.5.
        inArt = rules::InArtFromWrittenOff(QVariant(10.0), QVariant(-100.0));
    } catch (const std::domain_error& e) {
        message = QString::fromUtf8(e.what());
    }
    QCOMPARE(inArt, 8.5);
    QVERIFY2(message.contains(QStringLiteral("-100")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("Потери")));
    // Just beside -100 the factor is not zero and the division works.
    QCOMPARE(rules::InArtFromWrittenOff(QVariant(1.0), QVariant(-99.99)), 10000.0);
    // Loss and remainder never divide.
    QCOMPARE(rules::LossGrams(QVariant(5.0), QVariant(-100.0)), -5.0);
}

void TestGrams::currencyValuesStayExact() {
    // Values carried as Currency (money fields) are taken as they are.
    const QVariant bqnt = QVariant::fromValue(Currency::fromRaw(107000));
    const QVariant loss = QVariant::fromValue(Currency::fromInt(7));
    QCOMPARE(rules::InArtFromWrittenOff(bqnt, loss), 10.0);
    QCOMPARE(rules::LossGrams(QVariant::fromValue(Currency::fromInt(9)), loss), 0.63);
    QCOMPARE(rules::Remainder(bqnt, QVariant::fromValue(Currency::fromInt(9)), 0.63), 1.07);
}

void TestGrams::amount_data() {
    QTest::addColumn<QVariant>("qnt");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<qint64>("raw");
    // AmountOf returns Currency counted in ten-thousandths: 2 × 150 = 300, raw 3 000 000. A null
    // quantity or price gives 0.
    QTest::newRow("2 x 150") << QVariant(2.0) << QVariant(150.0) << qint64(3000000);
    QTest::newRow("qnt null") << Null << QVariant(150.0) << qint64(0);
    QTest::newRow("price null") << QVariant(2.0) << Null << qint64(0);
    // 1.5 × 1.2345 = 1.85175, an exact half at the fifth decimal; the odd 7 before it goes up to
    // 8.
    QTest::newRow("price as currency") << QVariant(1.5) << QVariant::fromValue(Currency::fromRaw(12345))
                                       << qint64(18518); // 1.85175 -> 1.8518
    // Products on a half of the fourth decimal go to the even neighbour.
    QTest::newRow("half down to even") << QVariant(0.5) << QVariant(0.0001) << qint64(0);
    // 0.5 × 0.0001 = 0.00005 goes down to the even 0; 1.5 × 0.0001 = 0.00015 goes up to 0.0002,
    // raw 2.
    QTest::newRow("half up to even") << QVariant(1.5) << QVariant(0.0001) << qint64(2);
    // The quantity is first rounded to four decimals, 0.3333, and 0.3333 × 3 = 0.9999. Multiplying
    // unrounded would give 0.99999, which rounds to 1.
    QTest::newRow("quantity rounded first") << QVariant(0.33333) << QVariant(3.0) << qint64(9999);
}

void TestGrams::amount() {
    QFETCH(QVariant, qnt);
    QFETCH(QVariant, price);
    QFETCH(qint64, raw);
    QCOMPARE(rules::AmountOf(qnt, price).raw(), raw);
}

// What of the grams received is in none of the columns written off (in the article, remainder, loss).
void TestGrams::lineBalance_data() {
    QTest::addColumn<QVariant>("ibqnt");
    QTest::addColumn<QVariant>("bqnt");
    QTest::addColumn<QVariant>("inArt");
    QTest::addColumn<QVariant>("loss");
    QTest::addColumn<double>("unaccounted");
    QTest::addColumn<QString>("text");
    QTest::newRow("computed chain adds up")
        << QVariant(10.7) << QVariant(10.7) << QVariant(10.0) << QVariant(7) << 0.0 << QString();
    QTest::newRow("typed article weight, the rest a remainder")
        << QVariant(10.7) << QVariant(10.7) << QVariant(9.0) << QVariant(7) << 0.0 << QString();
    // The weight received raised from 5,25 to 6,5 after the weight written off was filled from it.
    QTest::newRow("received raised afterwards")
        << QVariant(6.5) << QVariant(5.25) << QVariant(4.91) << QVariant(7) << 1.25
        << QStringLiteral("1,25 г получено сверх списанного");
    // A negative difference is printed as its magnitude, with the written-off-over text.
    QTest::newRow("more written off than received")
        << QVariant(5.0) << QVariant(6.0) << QVariant(6.0) << QVariant(0) << -1.0
        << QStringLiteral("1,00 г списано сверх полученного");
    // A null received weight counts as 0, so all 2 g written off are over.
    QTest::newRow("nothing received, something written off")
        << QVariant() << QVariant(2.0) << QVariant(2.0) << QVariant(0) << -2.0
        << QStringLiteral("2,00 г списано сверх полученного");
    QTest::newRow("an article: no grams at all")
        << QVariant() << QVariant() << QVariant() << QVariant(0) << 0.0 << QString();
    // Unaccounted is rounded to hundredths, so 0.123 − 0.12 = 0.003 counts as balanced.
    QTest::newRow("third decimal of a stone rounds away")
        << QVariant(0.123) << QVariant(0.123) << QVariant(0.12) << QVariant(0) << 0.0 << QString();
}

void TestGrams::lineBalance() {
    QFETCH(QVariant, ibqnt);
    QFETCH(QVariant, bqnt);
    QFETCH(QVariant, inArt);
    QFETCH(QVariant, loss);
    QFETCH(double, unaccounted);
    QFETCH(QString, text);
    const rules::LineGrams line = rules::LineGramsOf(ibqnt, bqnt, inArt, loss);
    QCOMPARE(line.unaccounted, unaccounted);
    // balanced() holds exactly when unaccounted is zero.
    QCOMPARE(line.balanced(), unaccounted == 0);
    QCOMPARE(rules::UnaccountedGramsText(line.unaccounted), text);
}

// An order's sums: the columns add up line by line, and differences of opposite signs do not hide
// that two lines are off.
void TestGrams::orderBalance() {
    // Implicit conversions let plain numbers stand for the QVariant cells. Each add folds one
    // line's columns and its unaccounted grams into the order sums.
    rules::GramsBalance order;
    order.add(rules::LineGramsOf(10.7, 10.7, 9.0, 7)); // in the article 9, loss 0,63, remainder 1,07
    order.add(rules::LineGramsOf(6.5, 5.25, 4.91, 7)); // 1,25 received over
    order.add(rules::LineGramsOf(1.0, 2.25, 2.25, 0)); // 1,25 written off over
    // Sums: received 10.7 + 6.5 + 1.0 = 18.2; in the article 9 + 4.91 + 2.25 = 16.16; lost 0.63 +
    // 0.34 + 0 = 0.97.
    QCOMPARE(order.received, 18.2);
    QCOMPARE(order.inArticle, 16.16);
    QCOMPARE(order.lost, 0.97);
    QCOMPARE(order.remainder, 1.07);
    // Written off is in the article + lost + remainder: 16.16 + 0.97 + 1.07 = 18.2.
    QCOMPARE(order.writtenOff(), 18.2);
    QCOMPARE(order.unaccounted, 0.0);
    // The third line has 1 − 2.25 = −1.25 unaccounted, which cancels the second line's +1.25 in
    // the sum, yet both lines are still counted as unbalanced.
    QCOMPARE(order.unbalancedLines, 2);
    QCOMPARE(rules::GramsBalance().writtenOff(), 0.0);
}

QTEST_APPLESS_MAIN(TestGrams)
#include "test_rules_grams.moc"
