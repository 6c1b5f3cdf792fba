/*
 * Checks SettingsStore, which holds INI-style sections and keys in memory and writes them out as
 * text with CRLF line ends and a blank line between sections. When a key is absent, reads fall
 * back to the given default; readInteger also falls back when the text is not a whole int. Section
 * and key names match without regard to case, Cyrillic included. The output keeps the spelling and
 * position each name had when first written or loaded. loadIniText replaces all content, skips
 * lines it cannot place, and lets repeated names overwrite earlier values in place.
 */
#include "core/settingsstore.h"

#include <QtTest>

using core::SettingsStore;

namespace {
// The exact text an empty store holds after the default numbering keys are written back: one
// section, no trailing blank line.
const QString NumberingMemo = QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=4\r\n");
}

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void readsDefaultsWhenAbsent();
    void emptyValueIsNotAbsent();
    void readInteger_data();
    void readInteger();
    void namesIgnoreCase();
    void iniTextKeepsFirstOrder();
    void numberingMemo();
    void loadReplacesContentAndRoundTrips();
    void loadToleratesUntidyText();
    void loadRepeatedNames();
    void manySectionsLoad();
};

void TestSettingsStore::readsDefaultsWhenAbsent() {
    SettingsStore store;
    QCOMPARE(store.readString("AutoNum", "Fmt", "[YY]-[N]"), QStringLiteral("[YY]-[N]"));
    QCOMPARE(store.readInteger("AutoNum", "NumCharCnt", 4), 4);
    QVERIFY(!store.hasKey("AutoNum", "Fmt"));
    store.writeString("AutoNum", "Other", "x");
    // The section exists, the key does not.
    QCOMPARE(store.readString("AutoNum", "Fmt", "def"), QStringLiteral("def"));
    QVERIFY(!store.hasKey("AutoNum", "Fmt"));
    QVERIFY(store.hasKey("AutoNum", "Other"));
}

void TestSettingsStore::emptyValueIsNotAbsent() {
    SettingsStore store;
    // Keys with nothing after '=' still count as present.
    store.loadIniText("[AutoNum]\r\nFmt=\r\nNumCharCnt=\r\n");
    QVERIFY(store.hasKey("AutoNum", "Fmt"));
    // An empty value is returned as it is rather than replaced by the default.
    QCOMPARE(store.readString("AutoNum", "Fmt", "[YY]-[N]"), QString());
    // The same empty text is not a number, so readInteger gives its default of 4.
    QCOMPARE(store.readInteger("AutoNum", "NumCharCnt", 4), 4);
}

void TestSettingsStore::readInteger_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("zero") << "0" << 0;
    // Every row below falls back to 99: there are letters, a fraction or no digits at all.
    QTest::newRow("letters") << "abc" << 99;
    QTest::newRow("trailing letters") << "12abc" << 99;
    QTest::newRow("fraction") << "1.5" << 99;
    // This is one past 2147483647, the largest 32-bit int, so it overflows and falls back too.
    QTest::newRow("too large") << "2147483648" << 99;
    QTest::newRow("empty") << "" << 99;
}

void TestSettingsStore::readInteger() {
    QFETCH(QString, value);
    QFETCH(int, expected);
    SettingsStore store;
    store.writeString("S", "K", value);
    QCOMPARE(store.readInteger("S", "K", 99), expected);
}

void TestSettingsStore::namesIgnoreCase() {
    SettingsStore store;
    store.writeString("AutoNum", "Fmt", "a");
    QCOMPARE(store.readString("AUTONUM", "fmt", "d"), QStringLiteral("a"));
    // Different case, same entry: the value becomes "b" but the output keeps "AutoNum" and "Fmt".
    store.writeString("autonum", "FMT", "b");
    store.writeString("Раздел", "Ключ", "1");
    QCOMPARE(store.readString("РАЗДЕЛ", "ключ", "d"), QStringLiteral("1"));
    // Rewriting keeps one entry under the name it was first written with.
    QCOMPARE(store.toIniText(), QStringLiteral("[AutoNum]\r\nFmt=b\r\n\r\n[Раздел]\r\nКлюч=1\r\n"));
}

void TestSettingsStore::iniTextKeepsFirstOrder() {
    SettingsStore store;
    QCOMPARE(store.toIniText(), QString());
    store.writeString("B", "y", "1");
    store.writeString("A", "x", "2");
    // This appends z to B after y, written as "-7". Rewriting y on the next line changes its value
    // but not its place.
    store.writeInteger("B", "z", -7);
    store.writeString("B", "y", "3");
    QCOMPARE(store.toIniText(), QStringLiteral("[B]\r\ny=3\r\nz=-7\r\n\r\n[A]\r\nx=2\r\n"));
    store.clear();
    QCOMPARE(store.toIniText(), QString());
    QVERIFY(!store.hasKey("B", "y"));
}

void TestSettingsStore::numberingMemo() {
    SettingsStore store;
    // Empty text leaves the store empty, so both reads return their defaults.
    store.loadIniText(QString());
    store.writeString("AutoNum", "Fmt", store.readString("AutoNum", "Fmt", "[YY]-[N]"));
    store.writeInteger("AutoNum", "NumCharCnt", store.readInteger("AutoNum", "NumCharCnt", 4));
    QCOMPARE(store.toIniText(), NumberingMemo);
}

void TestSettingsStore::loadReplacesContentAndRoundTrips() {
    SettingsStore store;
    store.writeString("Old", "k", "v");
    // "Note=a=b" splits at the first '=' only. The keyless "[Empty]" comes back as a lone header,
    // so the text round-trips exactly.
    const QString memo = QStringLiteral("[Extra]\r\nA=1\r\n\r\n[AutoNum]\r\nFmt=[N]/[YY]\r\nNumCharCnt=6\r\n"
                                        "Note=a=b\r\n\r\n[Empty]\r\n");
    store.loadIniText(memo);
    QVERIFY(!store.hasKey("Old", "k"));
    QCOMPARE(store.readString("AutoNum", "Fmt", ""), QStringLiteral("[N]/[YY]"));
    QCOMPARE(store.readInteger("AutoNum", "NumCharCnt", 4), 6);
    QCOMPARE(store.readString("AutoNum", "Note", ""), QStringLiteral("a=b"));
    QCOMPARE(store.toIniText(), memo);

    // Saving the numbering keys back keeps every other section and key where it was.
    store.writeString("AutoNum", "Fmt", "[YY]-[N]");
    store.writeInteger("AutoNum", "NumCharCnt", 4);
    QCOMPARE(store.toIniText(), QStringLiteral("[Extra]\r\nA=1\r\n\r\n[AutoNum]\r\nFmt=[YY]-[N]\r\n"
                                               "NumCharCnt=4\r\nNote=a=b\r\n\r\n[Empty]\r\n"));

    store.loadIniText(QString());
    QCOMPARE(store.toIniText(), QString());
}

void TestSettingsStore::loadToleratesUntidyText() {
    SettingsStore store;
    // A lone CR ends a line, or "[ AutoNum ]" would not be seen. Lines before the first section,
    // lines without '=' and "=no key" are dropped, as is "[broken". The keys after "[broken" still
    // go to AutoNum. Spaces around names and values are trimmed, and the last line needs no line
    // end.
    store.loadIniText(QStringLiteral("orphan=1\n"
                                     "garbage before\r"
                                     "  [ AutoNum ]  \n"
                                     "\n"
                                     "   Fmt  =  [YY] [N]  \r\n"
                                     "no equals sign here\n"
                                     "=no key\n"
                                     "[broken\n"
                                     "NumCharCnt = 5"));
    QCOMPARE(store.toIniText(), QStringLiteral("[AutoNum]\r\nFmt=[YY] [N]\r\nNumCharCnt=5\r\n"));
    QVERIFY(!store.hasKey("AutoNum", "orphan"));
}

void TestSettingsStore::loadRepeatedNames() {
    SettingsStore store;
    // "[a]" reopens "[A]": X=4 overwrites x in place under the name "x", w is appended to A, and A
    // stays before B.
    store.loadIniText(QStringLiteral("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nX=4\r\nw=5\r\n"));
    QCOMPARE(store.toIniText(), QStringLiteral("[A]\r\nx=4\r\ny=2\r\nw=5\r\n\r\n[B]\r\nz=3\r\n"));
}

// A text of tens of thousands of sections (a damaged or inflated memo) is read in one pass.
void TestSettingsStore::manySectionsLoad() {
    QString text;
    // Each section repeats its key in another case, so the second line wins and every value is "v"
    // plus the number.
    for (int i = 0; i < 50000; ++i)
        text += QStringLiteral("[S%1]\r\nKey=%1\r\nkey=v%1\r\n").arg(i);
    SettingsStore store;
    store.loadIniText(text);
    QCOMPARE(store.readString("s49999", "KEY", QString()), QStringLiteral("v49999"));
    QCOMPARE(store.readString("S0", "Key", QString()), QStringLiteral("v0"));
    QVERIFY(store.toIniText().startsWith(QStringLiteral("[S0]\r\nKey=v0\r\n\r\n[S1]")));
}

QTEST_APPLESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
