// The SQLite text index never loses an order the filters' LIKE finds: for every character the index is
// asked for, every character LIKE takes as equal to it is folded by the index to the same form; and the
// index's query holds only such characters.
#include "db/containsindex.h"
#include "db/unicodelike.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

using namespace db;

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

QString hex(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The form the index gives each code point (0 where it gives none), asked of SQLite itself: an FTS5
// table made as the schema makes it holds, for every code point, the text the triggers store for three
// of it in a row, and its one trigram is read back from the table's vocabulary.
std::vector<char32_t> indexedForms(const QString& file) {
    sqlite3* handle = nullptr;
    // A plain connection: the index must need nothing the program adds to SQLite.
    if (sqlite3_open(file.toUtf8().constData(), &handle) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    const auto exec = [&](const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), error);
    };
    exec(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(x, tokenize = '%1')")
             .arg(QLatin1String(containsindex::Tokenizer)));
    exec(QStringLiteral("CREATE VIRTUAL TABLE v USING fts5vocab(t, instance)"));
    exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                        "INSERT INTO t (rowid, x) SELECT x, %2 FROM c WHERE x NOT BETWEEN %3 AND %4")
             .arg(uint(LastCodePoint))
             .arg(containsindex::indexedText(QStringLiteral("char(x, x, x)")))
             .arg(0xD800)
             .arg(0xDFFF));
    std::vector<char32_t> forms(LastCodePoint + 1, 0);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT doc, term FROM v", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* term = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::u32string chars = QString::fromUtf8(term).toStdU32String();
        forms[size_t(sqlite3_column_int64(stmt, 0))] = chars.empty() ? 0 : chars[0];
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return forms;
}

} // namespace

class TestContainsIndex : public QObject {
    Q_OBJECT
private slots:
    void indexFoldsTogetherWhatLikeTakesAsEqual();
    void queryHoldsRunsOfLookedUpCharacters_data();
    void queryHoldsRunsOfLookedUpCharacters();
};

// Every code point of every plane.
void TestContainsIndex::indexFoldsTogetherWhatLikeTakesAsEqual() {
    QTemporaryDir dir;
    const std::vector<char32_t> forms = indexedForms(dir.filePath(QStringLiteral("fold.db")));
    // The index's form of each LIKE-folded character that a query may ask for.
    std::unordered_map<char32_t, char32_t> asked;
    QStringList differ;
    int lookedUp = 0;
    for (char32_t c = 1; c <= LastCodePoint; ++c) {
        if (isSurrogate(c) || !containsindex::lookedUp(c)) continue;
        ++lookedUp;
        const auto [it, added] = asked.emplace(foldForLike(c), forms[c]);
        if (forms[c] == 0 || it->second != forms[c]) differ << hex(c);
    }
    for (char32_t c = 1; c <= LastCodePoint; ++c) {
        if (isSurrogate(c)) continue;
        const auto it = asked.find(foldForLike(c));
        if (it != asked.end() && it->second != forms[c])
            differ << QStringLiteral("%1 (LIKE: %2)").arg(hex(c), hex(foldForLike(c)));
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral(", "))));
    // The letters a workshop's texts are made of are asked for.
    QVERIFY(lookedUp > 800);
    for (const char32_t c : {U'a', U'Z', U'0', U'ß', U'ё', U'Ё', U'я', U'Ѣ'})
        QVERIFY(containsindex::lookedUp(c));
    // Old Cyrillic variants of common letters, stored in a name, are found by those letters.
    QCOMPARE(forms[0x1C80], forms[U'В']);
    QCOMPARE(forms[0x1C85], forms[U'т']);
}

void TestContainsIndex::queryHoldsRunsOfLookedUpCharacters_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("query");
    QTest::newRow("word") << QStringLiteral("%Иван%") << QStringLiteral("c : \"Иван\"");
    QTest::newRow("short runs") << QStringLiteral("%ив%ан_ов%") << QString();
    QTest::newRow("runs between wildcards")
        << QStringLiteral("%ab_cde%fgh%") << QStringLiteral("c : \"cde\" AND c : \"fgh\"");
    QTest::newRow("quotes doubled") << QStringLiteral("%say \"hi%") << QStringLiteral("c : \"say \"\"hi\"");
    QTest::newRow("query syntax is text")
        << QStringLiteral("%NEAR(ab*%") << QStringLiteral("c : \"NEAR(ab*\"");
    QTest::newRow("emoji ends a run") << QStringLiteral("%ab😀cde%") << QStringLiteral("c : \"cde\"");
    QTest::newRow("old Cyrillic variant ends a run")
        << QStringLiteral("%ва\u1C80ася%") << QStringLiteral("c : \"ася\"");
    QTest::newRow("Greek ends a run") << QStringLiteral("%ΣΟΦ%") << QString();
}

void TestContainsIndex::queryHoldsRunsOfLookedUpCharacters() {
    QFETCH(QString, pattern);
    QFETCH(QString, query);
    QCOMPARE(containsindex::ftsQuery(QStringLiteral("c"), pattern), query);
}

QTEST_MAIN(TestContainsIndex)
#include "test_containsindex.moc"
