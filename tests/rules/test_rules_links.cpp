/*
 * Checks the text rules that link money entries to orders. The link kind is picked from three
 * flags, and the order link text is formed for each kind. Numbers are written as plain text with
 * at most 15 significant digits and a decimal comma, and material and work lines get their
 * descriptions. The kinds returned by LinkKind are the values OrderLinkText takes.
 */
#include "rules/links.h"
#include "rules/moneytext.h"

#include <QtTest>
#include <cmath>

class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void linkKind_data();
    void linkKind();
    void orderLinkText_data();
    void orderLinkText();
    void plainNumberText_data();
    void plainNumberText();
    void lineDescriptions();
};

void TestLinks::linkKind_data() {
    QTest::addColumn<bool>("a");
    QTest::addColumn<bool>("b");
    QTest::addColumn<bool>("c");
    QTest::addColumn<int>("kind");
    // No flag gives 1, exactly one flag gives 2, 3 or 4 for A, B or C, and any two or more give 0.
    QTest::newRow("none") << false << false << false << 1;
    QTest::newRow("only A") << true << false << false << 2;
    QTest::newRow("only B") << false << true << false << 3;
    QTest::newRow("only C") << false << false << true << 4;
    QTest::newRow("A and B") << true << true << false << 0;
    QTest::newRow("A and C") << true << false << true << 0;
    QTest::newRow("B and C") << false << true << true << 0;
    QTest::newRow("all") << true << true << true << 0;
}

void TestLinks::linkKind() {
    QFETCH(bool, a);
    QFETCH(bool, b);
    QFETCH(bool, c);
    QFETCH(int, kind);
    QCOMPARE(rules::LinkKind(a, b, c), kind);
}

void TestLinks::orderLinkText_data() {
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // Kind 2 gives the bare order text, 3 adds материалы and 4 adds работы; the number and date go
    // in verbatim, a time part included.
    QTest::newRow("order") << "19-0001"
                           << "13.09.2019" << 2 << "Квитанция № 19-0001 от 13.09.2019";
    QTest::newRow("material") << "19-0001"
                              << "13.09.2019" << 3 << "Квитанция № 19-0001 от 13.09.2019, материалы";
    QTest::newRow("work") << "19-0001"
                          << "13.09.2019" << 4 << "Квитанция № 19-0001 от 13.09.2019, работы";
    QTest::newRow("date with time") << "7"
                                    << "13.09.2019 10:15:00" << 2 << "Квитанция № 7 от 13.09.2019 10:15:00";
    QTest::newRow("null number and date") << ""
                                          << "" << 2 << "Квитанция №  от ";
    // Values are substituted in a single pass, so a placeholder-like text inside a value is not
    // expanded again.
    QTest::newRow("placeholder in a value stays") << "%1:s"
                                                  << "x" << 2 << "Квитанция № %1:s от x";
    // Kind 1 gives a dash and kind 0 gives two question marks, whatever the number and date are.
    QTest::newRow("no link") << "19-0001"
                             << "13.09.2019" << 1 << "-";
    QTest::newRow("inconsistent") << "19-0001"
                                  << "13.09.2019" << 0 << "??";
}

void TestLinks::orderLinkText() {
    QFETCH(QString, n);
    QFETCH(QString, date);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(rules::OrderLinkText(n, date, kind), expected);
}

void TestLinks::plainNumberText_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("expected");
    // Trailing zeros are dropped, and there is no grouping and no exponent in the fixed range.
    QTest::newRow("integer") << 150.0 << "150";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("decimal comma") << 10.7 << "10,7";
    QTest::newRow("negative") << -3.25 << "-3,25";
    QTest::newRow("no grouping") << 1234567.0 << "1234567";
    QTest::newRow("binary noise cut at 15 digits") << 0.1 + 0.2 << "0,3";
    // 1/3 shows fifteen threes, and 2/3 rounds its fifteenth digit up to 7.
    QTest::newRow("15 digits") << 1.0 / 3 << "0,333333333333333";
    QTest::newRow("last digit rounded") << 2.0 / 3 << "0,666666666666667";
    QTest::newRow("15 integer digits") << 123456789012345.0 << "123456789012345";
    // 0.0001 is still fixed, while 0.00001 switches to a capital E with no plus sign and no padded
    // exponent.
    QTest::newRow("small fixed") << 0.0001 << "0,0001";
    QTest::newRow("small exponent") << 0.00001 << "1E-5";
    QTest::newRow("small exponent with digits") << 1.5e-7 << "1,5E-7";
    QTest::newRow("large exponent") << 1e15 << "1E15";
    // 999999999999999.9 rounds at 15 digits to 1E15, which is written in exponent form.
    QTest::newRow("rounds up into exponent") << 999999999999999.9 << "1E15";
    QTest::newRow("large with digits") << -2.5e20 << "-2,5E20";
}

void TestLinks::plainNumberText() {
    QFETCH(double, v);
    QFETCH(QString, expected);
    QCOMPARE(rules::PlainNumberText(v), expected);
}

void TestLinks::lineDescriptions() {
    // The material text is the name, then " ( +" and the first number with the unit, "; -" and the
    // second number with the unit, then ")". The unit is appended with no blank.
    QCOMPARE(rules::ThisOrderMaterialPrefix + rules::MaterialLineDescription(QStringLiteral("ДМ->Золото 585"),
                                                                             rules::PlainNumberText(10.7),
                                                                             QStringLiteral("грамм"),
                                                                             rules::PlainNumberText(2)),
             QStringLiteral("Материал этой квитанции: ДМ->Золото 585 ( +10,7грамм; -2грамм)"));
    // The price reads as money does everywhere.
    QCOMPARE(rules::ThisOrderWorkPrefix +
                 rules::WorkLineDescription(QStringLiteral("Пайка"), rules::PlainNumberText(2),
                                            rules::MoneyText(rules::Currency::fromInt(1500))),
             QStringLiteral("Работа этой квитанции: Пайка (2x1 500,00)"));
    // Empty parts leave their places empty: nothing is added or dropped.
    QCOMPARE(rules::MaterialLineDescription(QString(), QString(), QString(), QString()),
             QStringLiteral(" ( +; -)"));
    QCOMPARE(rules::WorkLineDescription(QString(), QString(), QString()), QStringLiteral(" (x)"));
    QCOMPARE(rules::ThisOrderText, QStringLiteral("Эта квитанция"));
}

QTEST_APPLESS_MAIN(TestLinks)
#include "test_rules_links.moc"
