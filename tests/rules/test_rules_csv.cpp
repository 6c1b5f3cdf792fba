/*
 * Checks the CSV export rules with Qt Test's data-driven slots. Each *_data slot fills a table of
 * rows, and its paired slot fetches every row and compares the rule's result with the expected
 * text. Values become plain text: dates as dd.MM.yyyy, money and floats with a decimal comma, and
 * memo line breaks turned into blanks. A field is quoted only when it holds a semicolon, quote or
 * line break, and fields are joined with semicolons. File content starts with the UTF-8 byte order
 * mark and ends every line with CR LF. The two export headers, the file names and the accepted day
 * arguments are pinned exactly.
 */
#include "rules/csvexportnames.h"
#include "rules/csvformat.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"
#include "rules/dayargument.h"

#include <QtTest>

using rules::Currency;

// QTest runs each private slot as one test function, and a slot named X_data supplies the rows
// that slot X is run once for.
class TestCsvRules : public QObject {
    Q_OBJECT
private slots:
    void plainText_data();
    void plainText();
    void quoted_data();
    void quoted();
    void lineAndFile();
    void headers();
    void fileNames();
    void dayArguments_data();
    void dayArguments();
};

void TestCsvRules::plainText_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("expected");
    const QDate d(2019, 9, 3);
    // A null value gives an empty field, whether or not the column is a memo.
    QTest::newRow("null") << QVariant() << false << "";
    QTest::newRow("null memo") << QVariant() << true << "";
    // A time of midnight is left out, so a bare date shows no time part.
    QTest::newRow("date") << QVariant(rules::makeDateTime(d)) << false << "03.09.2019";
    QTest::newRow("date and time") << QVariant(rules::makeDateTime(d, QTime(9, 5, 7))) << false
                                   << "03.09.2019 09:05:07";
    QTest::newRow("money whole") << QVariant::fromValue(Currency::fromInt(1250)) << false << "1250";
    // Currency::fromRaw counts ten-thousandths, as the next row with raw 1 giving 0,0001 shows: 12
    // 505 000 / 10 000 = 1250.5, and trailing zeros are dropped.
    QTest::newRow("money kopecks") << QVariant::fromValue(Currency::fromRaw(12'505'000)) << false << "1250,5";
    QTest::newRow("money four decimals") << QVariant::fromValue(Currency::fromRaw(1)) << false << "0,0001";
    QTest::newRow("money paid out") << QVariant::fromValue(Currency::fromInt(-300)) << false << "-300";
    QTest::newRow("money zero") << QVariant::fromValue(Currency()) << false << "0";
    // Money is written with no group separators, unlike the shown money text elsewhere.
    QTest::newRow("money millions") << QVariant::fromValue(Currency::fromInt(1'234'567)) << false
                                    << "1234567";
    QTest::newRow("float") << QVariant(2.5) << false << "2,5";
    QTest::newRow("integer") << QVariant(42) << false << "42";
    QTest::newRow("text") << QVariant(QStringLiteral("Иванов И.И.")) << false << "Иванов И.И.";
    // A field that is not a memo keeps its line break here; CsvQuoted later protects it with
    // quotes.
    QTest::newRow("text keeps its line break") << QVariant(QStringLiteral("a\nb")) << false << "a\nb";
    QTest::newRow("memo LF") << QVariant(QStringLiteral("кольцо\nцепочка")) << true << "кольцо цепочка";
    // Each CR and each LF becomes one blank on its own, so CR LF gives two blanks and a trailing
    // LF leaves a trailing blank.
    QTest::newRow("memo CR LF") << QVariant(QStringLiteral("a\r\nb")) << true << "a  b";
    QTest::newRow("memo CR") << QVariant(QStringLiteral("a\rb\n")) << true << "a b ";
    // Memo handling only replaces line breaks and does no quoting or escaping; that is left to
    // CsvQuoted.
    QTest::newRow("memo keeps ; and quotes") << QVariant(QStringLiteral("\"x\";y")) << true << "\"x\";y";
}

void TestCsvRules::plainText() {
    QFETCH(QVariant, value);
    QFETCH(bool, memo);
    QFETCH(QString, expected);
    QCOMPARE(rules::CsvPlainText(value, memo), expected);
}

void TestCsvRules::quoted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    // A comma or blanks alone do not trigger quoting, because the separator is the semicolon.
    QTest::newRow("plain") << "Пайка, 2 шт."
                           << "Пайка, 2 шт.";
    QTest::newRow("blanks stay") << " a b "
                                 << " a b ";
    // Quoting is triggered by a semicolon, a double quote, a CR or an LF, and wraps the whole
    // field.
    QTest::newRow("semicolon") << "a;b"
                               << "\"a;b\"";
    // Every inner quote is doubled before wrapping, so кольцо "Бриз" becomes "кольцо ""Бриз""".
    QTest::newRow("quote doubled") << "кольцо \"Бриз\""
                                   << "\"кольцо \"\"Бриз\"\"\"";
    // A lone quote is doubled to two and then wrapped in two more, four in all.
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("CR") << "a\rb"
                        << "\"a\rb\"";
    QTest::newRow("LF") << "a\nb"
                        << "\"a\nb\"";
    QTest::newRow("all at once") << ";\"\r\n"
                                 << "\";\"\"\r\n\"";
}

void TestCsvRules::quoted() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(rules::CsvQuoted(text), expected);
}

void TestCsvRules::lineAndFile() {
    // With n fields the line holds n−1 semicolons, so an empty list and a single null field both
    // give an empty string.
    QCOMPARE(rules::CsvLine({}), QString());
    QCOMPARE(rules::CsvLine({QString()}), QString());
    QCOMPARE(rules::CsvLine({QString(), QString(), QString()}), QStringLiteral(";;"));
    // Each field is quoted on its own: only "a;b" gets quotes, and the null field leaves two
    // semicolons next to each other.
    QCOMPARE(rules::CsvLine(
                 {QStringLiteral("03.09.2019"), QStringLiteral("a;b"), QString(), QStringLiteral("150")}),
             QStringLiteral("03.09.2019;\"a;b\";;150"));

    // Even with no lines the content holds the byte order mark.
    QCOMPARE(rules::CsvFileContent({}), QByteArray("\xEF\xBB\xBF"));
    // Each line, the last one included, is followed by CR LF, while an LF inside a quoted field
    // stays bare. Text is encoded as UTF-8.
    QCOMPARE(rules::CsvFileContent({QStringLiteral("a;b"), QStringLiteral("Я;\"x\n\"")}),
             QByteArray("\xEF\xBB\xBF"
                        "a;b\r\n"
                        "\xD0\xAF;\"x\n\"\r\n"));
}

void TestCsvRules::headers() {
    // As the workshops' spreadsheets expect them, byte for byte (the blanks before the brackets differ).
    QCOMPARE(rules::CsvLine(rules::CsvExportHeader(rules::CsvExportKind::Orders)),
             QStringLiteral("Дата квит.;№ квит.;Клиент;Тел.;Услуга;Примечание;Стоимость работ;"
                            "Получено денег(работы);Выдано денег (работы);Получено денег(материалы);"
                            "Выдано денег (материалы)"));
    // The money export lists its money columns first and the order columns after them, the reverse
    // of the orders export.
    QCOMPARE(rules::CsvLine(rules::CsvExportHeader(rules::CsvExportKind::Money)),
             QStringLiteral("Дата;Получено денег(работы);Выдано денег (работы);Получено денег(материалы);"
                            "Выдано денег (материалы);Дата квит.;№ квит.;Клиент;Тел.;Услуга;Примечание"));
}

void TestCsvRules::fileNames() {
    // The name is a per-kind prefix followed by the timestamp as yyyy-MM-dd-HH-mm-ss, every part
    // zero-padded, then .csv.
    const QDateTime afternoon(QDate(2019, 9, 3), QTime(14, 5, 7));
    QCOMPARE(rules::CsvExportFileName(rules::CsvExportKind::Orders, afternoon),
             QStringLiteral("gv_rpt6_2019-09-03-14-05-07.csv"));
    QCOMPARE(
        rules::CsvExportFileName(rules::CsvExportKind::Money, QDateTime(QDate(2020, 12, 31), QTime(0, 0))),
        QStringLiteral("gv_rpt7_2020-12-31-00-00-00.csv"));
}

void TestCsvRules::dayArguments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: refused
    // Only dd.MM.yyyy and yyyy-MM-dd are accepted, each with two-digit day and month and nothing
    // around them. The date must exist, so 29 February passes in 2020 and is refused in 2019.
    QTest::newRow("russian") << "03.09.2019" << QDate(2019, 9, 3);
    QTest::newRow("iso") << "2019-09-03" << QDate(2019, 9, 3);
    QTest::newRow("leap day") << "29.02.2020" << QDate(2020, 2, 29);
    QTest::newRow("no such day") << "29.02.2019" << QDate();
    QTest::newRow("month 13") << "2019-13-01" << QDate();
    QTest::newRow("one-digit day") << "3.09.2019" << QDate();
    QTest::newRow("day first with dashes") << "03-09-2019" << QDate();
    QTest::newRow("blank around") << " 03.09.2019" << QDate();
    QTest::newRow("time after it") << "2019-09-03T10:00" << QDate();
    QTest::newRow("word") << "вчера" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestCsvRules::dayArguments() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const std::optional<QDate> day = rules::ParseDayArgument(text);
    // A refusal is std::nullopt; mapping it to an invalid QDate lets one column hold both accepted
    // days and refusals.
    QCOMPARE(day.value_or(QDate()), expected);
}

// QTEST_APPLESS_MAIN builds main without creating any application object.
QTEST_APPLESS_MAIN(TestCsvRules)
#include "test_rules_csv.moc"
