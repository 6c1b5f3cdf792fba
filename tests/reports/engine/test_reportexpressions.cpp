// Template expressions and value formats: what a text object prints for a given expression.
#include "moneyvalue.h"
#include "reports/engine/expression.h"
#include "reports/engine/value.h"
#include "rules/currency.h"

#include <QDate>
#include <QtTest>

using namespace reports;

using namespace reports::engine;
using rules::Currency;

namespace {

// Stands in for the report's data during evaluation. Only dataset qrOrd has fields, and a name
// missing from `fields` or `variables` yields a null QVariant. Aggregates are always null. Every
// user function call is recorded, and only TWICE computes anything.
class Context : public EvalContext {
public:
    QVariant field(const QString& dataset, const QString& name) override {
        return dataset == QLatin1String("qrOrd") ? fields.value(name) : QVariant();
    }
    QVariant variable(const QString& name) override { return variables.value(name); }
    // The name is recorded before any check, so `calls` lists every function the evaluator
    // reached, even one that returns null. The "user function" row writes Twice and expects 1234,5
    // × 2, so names arrive here as TWICE. `args.at(0)` needs at least one argument.
    QVariant call(const QString& name, const QVariantList& args) override {
        calls << name;
        return name == QLatin1String("TWICE") ? multiply(args.at(0), 2) : QVariant();
    }
    QVariant aggregate(const Node&) override { return {}; }
    // Nts is null, N is text whose leading zeros must survive, Sum is exact money, and Ratio is a
    // real.
    QVariantHash fields{{"Sum", money("1234.5")}, {"Qnt", 3},          {"Wt", 2.5},
                        {"N", "000123"},          {"Nts", QVariant()}, {"Dt", QDate(2026, 3, 5)},
                        {"Ratio", 0.585}};
    QVariantHash variables{{"vCls", 3}, {"vName", "Золото"}};
    QStringList calls;
};

} // namespace

class TestReportExpressions : public QObject {
    Q_OBJECT
private slots:
    void expressions_data();
    void expressions();
    void moneyStaysExact();
    void onlyTheTakenBranchRuns();
    void syntaxErrors_data();
    void syntaxErrors();
    void arithmeticLimits_data();
    void arithmeticLimits();
    void formats_data();
    void formats();
};

// Each row pairs a template text with what it prints: decimals with a comma, logical results as Да
// or Нет, and literal text around the brackets copied as is.
void TestReportExpressions::expressions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("field") << R"(Квитанция № [qrOrd."N"])"
                           << "Квитанция № 000123";
    QTest::newRow("bare field name") << "[qrOrd.N]"
                                     << "000123";
    QTest::newRow("null field") << R"(<[qrOrd."Nts"]>)"
                                << "<>";
    // Money times an integer stays money: 1234,5 × 3 = 3703,5.
    QTest::newRow("money times integer") << R"([qrOrd."Sum" * qrOrd."Qnt"])"
                                         << "3703,5";
    // 1234,5 + 2,5 = 1237,0, and the whole result prints without a decimal part.
    QTest::newRow("money plus real") << R"([qrOrd."Sum" + qrOrd."Wt"])"
                                     << "1237";
    // 2 + 3·4 − 2/4 = 2 + 12 − 0,5 = 13,5, so the division of integers gives a real.
    QTest::newRow("precedence") << "[2 + 3 * 4 - (1 + 1) / 4]"
                                << "13,5";
    // Unary minus binds tighter than +: −3 + 1 = −2.
    QTest::newRow("unary minus") << "[-qrOrd.Qnt + 1]"
                                 << "-2";
    // A null field equals both '' and 0, is below 1 and below 'a', but differs from 'a'.
    QTest::newRow("empty equals empty text and zero")
        << R"([qrOrd."Nts" = ''] [qrOrd."Nts" = 0] [qrOrd."Nts" < 1] ['a' > qrOrd."Nts"] [qrOrd."Nts" = 'a'])"
        << "Да Да Да Да Нет";
    QTest::newRow("null is 0 in sums") << R"([qrOrd."Nts" + 1])"
                                       << "1";
    // Once a text is in the sum, + joins, and the integer 3 becomes "3".
    QTest::newRow("text joined") << R"([vName + ' ' + qrOrd."Qnt" + ' шт.'])"
                                 << "Золото 3 шт.";
    // Inside a quoted text, a doubled quote stands for one quote.
    QTest::newRow("quote in a text") << "['О''Нил']"
                                     << "О'Нил";
    QTest::newRow("comparisons")
        << R"([qrOrd."Qnt" = 3] [qrOrd."Wt" <> 2.5] [1 < 2] [2 <= 1] [vName >= 'Зол'])"
        << "Да Нет Да Нет Да";
    QTest::newRow("logic") << "[(vCls = 3) and not (vCls > 5) or 1 = 0]"
                           << "Да";
    QTest::newRow("iif")
        << R"([IIF(vCls = 3, 'металлы', 'прочее')] [iif(qrOrd."Nts" = '', '-', qrOrd."Nts")])"
        << "металлы -";
    QTest::newRow("user function") << R"([Twice(qrOrd."Sum")])"
                                   << "2469";
    // A bracket inside an expression groups like a parenthesis.
    QTest::newRow("inner brackets") << R"([[qrOrd."Qnt"] * 2])"
                                    << "6";
    QTest::newRow("date") << R"(от [qrOrd."Dt"])"
                          << "от 05.03.2026";
    QTest::newRow("real") << R"([qrOrd."Ratio"])"
                          << "0,585";
    QTest::newRow("several") << R"([qrOrd."N"]/[vCls]-[qrOrd.Qnt])"
                             << "000123/3-3";
}

// parseText splits the text into literal parts and expression parts. Each expression is evaluated
// against one Context and printed with formatValue's default format, and the pieces are joined in
// order.
void TestReportExpressions::expressions() {
    QFETCH(QString, text);
    QFETCH(QString, printed);
    Context c;
    QString out;
    for (const TextPart& p : parseText(text))
        out += p.expr ? formatValue(evaluate(*p.expr, c)) : p.literal;
    QCOMPARE(out, printed);
}

// Ten money additions of 0,1, starting from the integer 0, must give exactly 1 and stay money.
// Money divided by an integer also stays money: 1234,5 / 3 = 411,5.
void TestReportExpressions::moneyStaysExact() {
    Context c;
    QVariant sum = 0;
    for (int i = 0; i < 10; ++i)
        sum = add(sum, money("0.1"));
    QVERIFY(isMoney(sum));
    QCOMPARE(sum.value<Currency>(), Currency::fromInt(1));
    const QVariant v = evaluate(*parseExpression(R"(qrOrd."Sum" / 3)"), c);
    QVERIFY(isMoney(v));
    QCOMPARE(formatValue(v), QStringLiteral("411,5"));
}

// The condition is true, so the third argument, Twice(1 / 0), is never evaluated. No division
// error is raised and `calls` stays empty. With vCls = 3, the second expression divides by zero
// and must throw EvalError.
void TestReportExpressions::onlyTheTakenBranchRuns() {
    Context c;
    QCOMPARE(evaluate(*parseExpression("IIF(vCls = 3, 1, Twice(1 / 0))"), c).toInt(), 1);
    QVERIFY(c.calls.isEmpty());
    try {
        evaluate(*parseExpression("1 / (vCls - 3)"), c);
        QFAIL("no error");
    } catch (const EvalError& e) {
        QCOMPARE(e.text, QStringLiteral("деление на ноль"));
    }
}

// Each row is a template text and the exact ParseError text it must raise.
void TestReportExpressions::syntaxErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("open end") << "[1 +]"
                              << "выражение оборвано";
    QTest::newRow("no closing bracket") << "Итого [1 + 2"
                                        << "нет закрывающей скобки «]»";
    QTest::newRow("no closing parenthesis") << "[SUM(qrOrd.Sum]"
                                            << "нет закрывающей скобки «)»";
    QTest::newRow("unclosed text") << "['abc]"
                                   << "нет закрывающей кавычки";
    QTest::newRow("stray sign") << "[1 # 2]"
                                << "нет закрывающей скобки «]»";
    QTest::newRow("field without name") << "[qrOrd.]"
                                        << "нет имени поля после «qrOrd.»";
    QTest::newRow("iif arity") << "[IIF(1, 2)]"
                               << "у IIF три аргумента";
    QTest::newRow("aggregate band") << "[SUM(qrOrd.Sum, 3)]"
                                    << "второй аргумент SUM — имя полосы данных";
    QTest::newRow("sum of nothing") << "[SUM()]"
                                    << "у SUM нет аргумента";
    // Nesting deeper than the limit is an error of its own, not a stack overflow.
    const QString tooDeep = QStringLiteral("выражение вложено глубже 256 уровней");
    // 100 000 levels is far beyond the 256-level limit. Each row nests a different construct:
    // parentheses, brackets, calls, IIF, prefix signs, not, and long chains of + or and. The
    // chains also count as depth.
    const int n = 100000;
    QTest::newRow("brackets 100 000 deep") << "[" + QString(n, '(') + "1" + QString(n, ')') + "]" << tooDeep;
    QTest::newRow("square brackets 100 000 deep")
        << "[" + QString(n, '[') + "1" + QString(n, ']') + "]" << tooDeep;
    QTest::newRow("calls 100 000 deep")
        << "[" + QString("Twice(").repeated(n) + "1" + QString(n, ')') + "]" << tooDeep;
    QTest::newRow("iif 100 000 deep")
        << "[" + QString("IIF(1, ").repeated(n) + "1" + QString(", 0)").repeated(n) + "]" << tooDeep;
    QTest::newRow("signs 100 000 deep") << "[" + QString("-").repeated(n) + "1]" << tooDeep;
    QTest::newRow("plus signs 100 000 deep") << "[" + QString("+").repeated(n) + "1]" << tooDeep;
    QTest::newRow("not 100 000 deep") << "[" + QString("not ").repeated(n) + "1]" << tooDeep;
    QTest::newRow("chain of 100 000 sums") << "[1" + QString("+1").repeated(n) + "]" << tooDeep;
    QTest::newRow("chain of 100 000 ands") << "[1" + QString(" and 1").repeated(n) + "]" << tooDeep;
    // Both integers exceed the 64-bit range. The second is 2^63, one past the largest qint64.
    QTest::newRow("integer of 30 digits") << "[123456789012345678901234567890]"
                                          << "число «123456789012345678901234567890» слишком велико";
    QTest::newRow("integer just beyond 64 bits") << "[9223372036854775808]"
                                                 << "число «9223372036854775808» слишком велико";
    // The real has 400 nines, beyond double's range. The message quotes only its first 40
    // characters, followed by an ellipsis.
    QTest::newRow("real beyond double") << "[" + QString(400, '9') + ".5]"
                                        << "число «" + QString(40, '9') + "…» слишком велико";
}

// parseText must throw. If it returns, QFAIL ends the row, and the error text is compared exactly.
void TestReportExpressions::syntaxErrors() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    try {
        parseText(text);
        QFAIL("no error");
    } catch (const ParseError& e) {
        QCOMPARE(e.text, error);
    }
}

// Integer and money arithmetic at the edges of 64 bits: an overflow is an error, never a wrapped number.
void TestReportExpressions::arithmeticLimits_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("printed"); // empty: an overflow error
    QTest::newRow("largest integer") << "9223372036854775807"
                                     << "9223372036854775807";
    // The smallest integer is built as −max − 1, because the literal 9223372036854775808 is itself
    // a parse error.
    QTest::newRow("smallest integer") << "-9223372036854775807 - 1"
                                      << "-9223372036854775808";
    QTest::newRow("sum beyond") << "9223372036854775807 + 1"
                                << "";
    QTest::newRow("difference beyond") << "-9223372036854775807 - 2"
                                       << "";
    // 2^32 × 2^32 = 2^64, past the 64-bit range.
    QTest::newRow("product beyond") << "4294967296 * 4294967296"
                                    << "";
    QTest::newRow("negative product beyond") << "-4294967296 * 4294967296"
                                             << "";
    // Negating −2^63 has no 64-bit result.
    QTest::newRow("negated smallest") << "-(-9223372036854775807 - 1)"
                                      << "";
    // Dividing integers gives a real, so −2^63 / −1 becomes about 9,22e18 without overflow, and
    // the comparison prints Да.
    QTest::newRow("smallest divided by -1 is real") << "(-9223372036854775807 - 1) / -1 > 0"
                                                    << "Да";
    // 1234,5 × 10^15 = 1,2345e18 must overflow as money.
    QTest::newRow("money beyond") << R"(qrOrd."Sum" * 1000000000000000)"
                                  << "";
    QTest::newRow("integer too large for money") << R"(qrOrd."Sum" + 9223372036854775807)"
                                                 << "";
    // Each product is 1234,5 × 7e11 = 8,6415e14 and fits. Their sum, 1,7283e15, must overflow.
    QTest::newRow("money sum beyond") << R"(qrOrd."Sum" * 700000000000 + qrOrd."Sum" * 700000000000)"
                                      << "";
    // 1234,5 / 12345000 = 0,0001, and 8,6415e14 / 0,0001 = 8,6415e18 must overflow.
    QTest::newRow("money quotient beyond") << R"(qrOrd."Sum" * 700000000000 / (qrOrd."Sum" / 12345000))"
                                           << "";
    // Money and a large integer are compared without raising the overflow.
    QTest::newRow("money compared with a large integer") << R"(qrOrd."Sum" < 9223372036854775807)"
                                                         << "Да";
    QTest::newRow("large integers compared") << "9223372036854775807 > 9223372036854775806"
                                             << "Да";
}

// An EvalError is accepted only in a row whose printed column is empty, and only with the overflow
// text. QVERIFY2 shows the text of any other error.
void TestReportExpressions::arithmeticLimits() {
    QFETCH(QString, expression);
    QFETCH(QString, printed);
    Context c;
    try {
        const QString out = formatValue(evaluate(*parseExpression(expression), c));
        QCOMPARE(out, printed);
    } catch (const EvalError& e) {
        QVERIFY2(printed.isEmpty(), qPrintable(e.text));
        QCOMPARE(e.text, QStringLiteral("переполнение: число слишком велико"));
    }
}

// A decimals value of −1 asks for the general format. An empty zero column leaves the zero
// replacement unset.
void TestReportExpressions::formats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("printed");
    QTest::newRow("money, two decimals") << money("1234.5") << 2 << false << ""
                                         << ""
                                         << "1234,50";
    // 0,125 at two decimals rounds to the even neighbour 0,12.
    QTest::newRow("money, ties to even") << money("0.125") << 2 << false << ""
                                         << ""
                                         << "0,12";
    QTest::newRow("grouped") << money("1234567.891") << 2 << true << ""
                             << ""
                             << "1 234 567,89";
    QTest::newRow("grouped negative") << QVariant(-1234567) << -1 << true << ""
                                      << ""
                                      << "-1 234 567";
    QTest::newRow("real, two decimals") << QVariant(3.456) << 2 << false << ""
                                        << ""
                                        << "3,46";
    // The real 2,5 at no decimals prints 3, unlike the money tie above.
    QTest::newRow("real, no decimals") << QVariant(2.5) << 0 << false << ""
                                       << ""
                                       << "3";
    // 0.1 + 0.2 is not exactly 0,3 as a double, yet the general format prints 0,3.
    QTest::newRow("general real") << QVariant(0.1 + 0.2) << -1 << false << ""
                                  << ""
                                  << "0,3";
    QTest::newRow("zero as dash") << QVariant(0.0) << 2 << false << "-"
                                  << ""
                                  << "-";
    QTest::newRow("money zero as dash") << money("0") << 2 << false << "-"
                                        << ""
                                        << "-";
    // 0,004 prints as 0,00 and not as the dash, because the value itself is not zero.
    QTest::newRow("tiny real is not zero") << QVariant(0.004) << 2 << false << "-"
                                           << ""
                                           << "0,00";
    // A null prints empty even when a zero text is set.
    QTest::newRow("null stays empty") << QVariant() << 2 << false << "-"
                                      << ""
                                      << "";
    QTest::newRow("zero without dash") << QVariant(0) << 2 << false << ""
                                       << ""
                                       << "0,00";
    // A date-time at midnight prints only the date.
    QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 1, 9), QTime(0, 0))) << -1 << false << ""
                          << ""
                          << "09.01.2026";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 9), QTime(14, 5))) << -1 << false
                                   << ""
                                   << ""
                                   << "09.01.2026 14:05";
    QTest::newRow("date pattern") << QVariant(QDate(2026, 1, 9)) << -1 << false << ""
                                  << "yyyy-MM-dd"
                                  << "2026-01-09";
    // A text value is printed as is, even when it reads as zero.
    QTest::newRow("text untouched") << QVariant("0") << 2 << false << "-"
                                    << ""
                                    << "0";
}

// zeroSet follows from a non-empty zero column, so these rows cannot set an empty zero text.
void TestReportExpressions::formats() {
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(bool, group);
    QFETCH(QString, zero);
    QFETCH(QString, dateFormat);
    QFETCH(QString, printed);
    TextFormat f;
    f.decimals = decimals;
    f.group = group;
    f.zeroSet = !zero.isEmpty();
    f.zero = zero;
    f.dateFormat = dateFormat;
    QCOMPARE(formatValue(value, f), printed);
}

QTEST_MAIN(TestReportExpressions)
#include "test_reportexpressions.moc"
