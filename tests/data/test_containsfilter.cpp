// The order list's "contains" filters through the text index (FTS5 on SQLite, pg_trgm on PostgreSQL)
// find exactly the rows of the plain match that scans every order, for hostile texts; the index follows
// the orders as they are added, changed and deleted.
#include "data/dm.h"
#include "db/containsindex.h"
#include "noticeddm.h"
#include "tempdatabase.h"

#include <QtTest>
#include <sqlite3.h>

using namespace data;
using namespace db;

namespace {

using F = OrderListFilters::TextField;

// Texts stored in the orders: wildcard and quote characters, backslashes, emoji, ё beside е, Latin
// letters that look Cyrillic, characters whose case folding is not plain (ß, the Kelvin sign, the old
// Cyrillic "rounded ve" that folds to в), short and empty texts.
const QStringList StoredTexts = {
    QStringLiteral("Иванов Пётр"),
    QStringLiteral("ИВАНОВА АННА"),
    QStringLiteral("Ёлкин Семён"),
    QStringLiteral("ёлкина"),
    QStringLiteral("Елкин"),
    QStringLiteral("Смирнов"),
    QStringLiteral("Cмирнов"), // Latin C
    QStringLiteral("Cмирнoв"), // Latin C and o
    QStringLiteral("100% золото"),
    QStringLiteral("кольцо_1"),
    QStringLiteral("a_b%c"),
    QStringLiteral("O'Brien"),
    QStringLiteral("say \"hi\""),
    QStringLiteral("C:\\path\\x"),
    QStringLiteral("😀 Смайлов 😀"),
    QStringLiteral("\u1C80ася"),
    QStringLiteral("Straße"),
    QStringLiteral("STRASSE"),
    QStringLiteral("\u212Aelvin"),
    QStringLiteral("+7 916 000-12-34"),
    QStringLiteral("19-0001"),
    QStringLiteral("ab"),
    QString(), // null
};

const QStringList FilterTexts = {
    QString(),
    QStringLiteral("%"),
    QStringLiteral("_"),
    QStringLiteral("__"),
    QStringLiteral("%%%"),
    QStringLiteral("___"),
    QStringLiteral("'"),
    QStringLiteral("''"),
    QStringLiteral("\""),
    QStringLiteral("\"hi"),
    QStringLiteral("\\"),
    QStringLiteral("\\\\"),
    QStringLiteral("\\path"),
    QStringLiteral("c:\\"),
    QStringLiteral("a"),
    QStringLiteral("ab"),
    QStringLiteral("иван"),
    QStringLiteral("ИВАН"),
    QStringLiteral("иВаНоВ"),
    QStringLiteral("пётр"),
    QStringLiteral("ПЁТР"),
    QStringLiteral("петр"),
    QStringLiteral("ёлк"),
    QStringLiteral("Ёлк"),
    QStringLiteral("елк"),
    QStringLiteral("смирнов"),
    QStringLiteral("cмирнов"),
    QStringLiteral("мирнoв"),
    QStringLiteral("100%"),
    QStringLiteral("0% з"),
    QStringLiteral("льцо_"),
    QStringLiteral("_1"),
    QStringLiteral("a_b"),
    QStringLiteral("o'b"),
    QStringLiteral("O''B"),
    QStringLiteral("😀"),
    QStringLiteral("😀 с"),
    QStringLiteral("вася"),
    QStringLiteral("strasse"),
    QStringLiteral("straß"),
    QStringLiteral("kelvin"),
    QStringLiteral("916"),
    QStringLiteral("916 000"),
    QStringLiteral("19-0"),
    QStringLiteral("и_ан"),
    QStringLiteral("ив%ов"),
    QStringLiteral("%ова%"),
    QStringLiteral("ова а"),
    QStringLiteral("нов_"),
    QStringLiteral("нет такого"),
    QStringLiteral("\" OR \""),
    QStringLiteral("ab*"),
    QStringLiteral("NEAR(ab cd)"),
    QStringLiteral("ClntNm : ива"),
};

void seedTexts(Connection& db) {
    const int n = int(StoredTexts.size());
    for (int i = 0; i < n; ++i)
        db.exec(QStringLiteral("INSERT INTO Dvc (N, Dt, ClntNm, ClntTel, LSts) "
                               "VALUES (:n, '2020-01-01T00:00:00', :nm, :tel, 1)"),
                {{QStringLiteral("n"), StoredTexts[(i + 2) % n]},
                 {QStringLiteral("nm"), StoredTexts[i]},
                 {QStringLiteral("tel"), StoredTexts[(i + 1) % n]}});
}

OrderListFilters textFilter(F field, const QString& text) {
    OrderListFilters f;
    f.byText = true;
    f.textField = field;
    f.text = text;
    return f;
}

QList<qint64> listedKeys(TDM& dm, const OrderListFilters& filters) {
    dm.orderList.applyFilters(filters);
    const Query& lst = dm.orderList.qrLst;
    QList<qint64> keys;
    for (int i = 0; i < lst.recordCount(); ++i)
        keys << lst.valueAt(i, lst.field("DvcID")).toLongLong();
    return keys;
}

// The plain match: every order scanned (on PostgreSQL the planner may not take an index).
void usePlainMatch(TDM& dm, bool plain) {
    if (dm.DB.dialect().isFile()) {
        dm.orderList.setUseTextIndex(!plain);
    } else {
        const QString on = plain ? QStringLiteral("off") : QStringLiteral("on");
        dm.DB.exec(QStringLiteral("SET enable_indexscan = %1").arg(on));
        dm.DB.exec(QStringLiteral("SET enable_bitmapscan = %1").arg(on));
        // Indexed, the server takes the index wherever it can serve the match.
        dm.DB.exec(QStringLiteral("SET enable_seqscan = %1")
                       .arg(plain ? QStringLiteral("on") : QStringLiteral("off")));
    }
}

} // namespace

class TestContainsFilter : public QObject {
    Q_OBJECT
private slots:
    void indexFindsThePlainMatchRows();
    void indexFollowsTheOrders();
    void serverPlansWithTheIndex();
    void otherToolsChangeOrders();
};

void TestContainsFilter::indexFindsThePlainMatchRows() {
    TempDatabase tmp;
    seedTexts(tmp.raw());
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QStringList differ;
    int found = 0;
    for (const F field : {F::Client, F::Phone, F::Number})
        for (const QString& text : FilterTexts) {
            usePlainMatch(dm, true);
            const QList<qint64> plain = listedKeys(dm, textFilter(field, text));
            usePlainMatch(dm, false);
            const QList<qint64> indexed = listedKeys(dm, textFilter(field, text));
            if (plain != indexed) differ << QStringLiteral("%1 '%2'").arg(int(field)).arg(text);
            if (!plain.isEmpty() && plain.size() < StoredTexts.size()) ++found;
        }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral("; "))));
    // The texts do tell rows apart: most of them find some rows but not all.
    QVERIFY2(found > FilterTexts.size(), qPrintable(QString::number(found)));
}

// Added, changed (the customer, phone or number, or nothing the index holds) and deleted orders are
// found by their texts of now and no longer by those they had.
void TestContainsFilter::indexFollowsTheOrders() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    Connection& db = tmp.raw();
    seedTexts(db);
    const auto ids = [&](F field, const QString& text) { return listedKeys(dm, textFilter(field, text)); };
    const qint64 ivanov =
        db.scalar(QStringLiteral("SELECT DvcID FROM Dvc WHERE ClntNm = 'Иванов Пётр'")).toLongLong();
    QCOMPARE(ids(F::Client, QStringLiteral("ванов п")), QList<qint64>{ivanov});

    db.exec(QStringLiteral("UPDATE Dvc SET ClntNm = 'Петров Иван', ClntTel = '+7 999 555', N = '77-7777' "
                           "WHERE DvcID = :id"),
            {{QStringLiteral("id"), ivanov}});
    QVERIFY(ids(F::Client, QStringLiteral("ванов п")).isEmpty());
    QCOMPARE(ids(F::Client, QStringLiteral("ТРОВ И")), QList<qint64>{ivanov});
    QCOMPARE(ids(F::Phone, QStringLiteral("999 5")), QList<qint64>{ivanov});
    QCOMPARE(ids(F::Number, QStringLiteral("7-777")), QList<qint64>{ivanov});
    db.exec(QStringLiteral("UPDATE Dvc SET Nts = 'без изменения текстов' WHERE DvcID = :id"),
            {{QStringLiteral("id"), ivanov}});
    QCOMPARE(ids(F::Client, QStringLiteral("ТРОВ И")), QList<qint64>{ivanov});
    db.exec(QStringLiteral("UPDATE Dvc SET ClntNm = NULL WHERE DvcID = :id"),
            {{QStringLiteral("id"), ivanov}});
    QVERIFY(ids(F::Client, QStringLiteral("ТРОВ И")).isEmpty());

    // A new order saved through the list itself.
    dm.orderList.applyFilters({});
    dm.orderList.addOrder();
    dm.orderList.setOrderText(QStringLiteral("ClntNm"), QStringLiteral("Новикова Ёлка"));
    dm.orderList.qrLst.post();
    const QList<qint64> added = ids(F::Client, QStringLiteral("ова ёл"));
    QCOMPARE(added.size(), 1);

    db.exec(QStringLiteral("DELETE FROM Dvc WHERE DvcID = :id"), {{QStringLiteral("id"), added[0]}});
    QVERIFY(ids(F::Client, QStringLiteral("ова ёл")).isEmpty());
}

// On PostgreSQL the filters' match is served by the trigram index the schema made (here the phone's: the
// names' index needs a character type that knows Cyrillic, which the test server's databases lack).
void TestContainsFilter::serverPlansWithTheIndex() {
    TempDatabase tmp;
    if (!tmp.isServer()) QSKIP("the server's plan");
    Connection& db = tmp.raw();
    QVERIFY(containsindex::hasTrigramIndexes(db));
    // Whether the trigram index serves the filter's expression at all: on a table this small the planner
    // would as soon walk the list's order index, which carries the phone, so that one is out of the way.
    db.exec(QStringLiteral("DROP INDEX ix_Dvc_Order"));
    db.exec(QStringLiteral("SET enable_seqscan = off"));
    // The whole plan comes as one value in JSON.
    const QString plan =
        db.scalar(QStringLiteral(
                      "EXPLAIN (FORMAT JSON) SELECT DvcID FROM Dvc WHERE COALESCE(ClntTel,'') LIKE :p"),
                  {{QStringLiteral("p"), QStringLiteral("%916%")}})
            .toString();
    QVERIFY2(plan.contains(QLatin1String("ix_dvc_clnttel_trgm")), qPrintable(plan));
}

// Another tool on the workshop's file (the sqlite3 shell, a database browser) knows none of the functions
// the program adds to SQLite: it may still add, change and delete orders, and the index follows.
void TestContainsFilter::otherToolsChangeOrders() {
    TempDatabase tmp;
    if (tmp.isServer()) QSKIP("an SQLite file");
    sqlite3* plain = nullptr;
    QCOMPARE(sqlite3_open(tmp.path().toUtf8().constData(), &plain), SQLITE_OK);
    const auto exec = [&](const char* sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(plain, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        return rc == SQLITE_OK ? QString() : message;
    };
    QCOMPARE(exec("INSERT INTO Dvc (DvcID, N, Dt, ClntNm, LSts) "
                  "VALUES (900, '26-0900', '2026-01-01T00:00:00', 'Сидоров', 1)"),
             QString());
    QCOMPARE(exec("UPDATE Dvc SET ClntNm = 'Сидорова Ольга' WHERE DvcID = 900"), QString());

    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QCOMPARE(listedKeys(dm, textFilter(F::Client, QStringLiteral("ова ол"))), QList<qint64>{900});
    QCOMPARE(exec("DELETE FROM Dvc WHERE DvcID = 900"), QString());
    QVERIFY(listedKeys(dm, textFilter(F::Client, QStringLiteral("ова ол"))).isEmpty());
    sqlite3_close(plain);
}

QTEST_MAIN(TestContainsFilter)
#include "test_containsfilter.moc"
