// The dataset layer on a real database file: reading, editing, events, refused saves, master/detail,
// filter, sort, locate, bookmarks and the grid model.
#include "core/noticedialogs.h"
#include "db/datasetmodel.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"
#include "db/nz.h"
#include "db/rowfilter.h"
#include "db/rowusage.h"
#include "db/unicodelike.h"
#include "rules/datetimeformat.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace data;
using namespace db;
using namespace rules;

// Qt Test fixture: each private slot runs as a test, and a slot ending in _data fills the rows
// that the slot of the same name without the suffix is run once for. Most tests build a fresh
// TempDatabase, fill it through tmp.raw() and open the dataset under test on a second Connection,
// so that raw() can check what really reached the stored tables.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void namedParameters();
    void unicodeLikeMatches_data();
    void unicodeLikeMatches();
    void openFailures();
    void tableRoundTrip();
    void eventsRunInOrder();
    void refusalStopsTheOperation_data();
    void refusalStopsTheOperation();
    void controlsHandOverTypingFirst_data();
    void controlsHandOverTypingFirst();
    void cancelRestoresAndDropsInsert();
    void requiredFieldRefusedKeepsStoredData();
    void lockedDatabaseRefusedKeepsStoredData();
    void refusedDeleteReopens();
    void refusalWithoutConnectionGoesToTheErrorStream();
    void rowInUseMessage_data();
    void rowInUseMessage();
    void refusedSaveKeepsRowsWhenTheyCannotBeRead();
    void changedByAnotherWorkstation();
    void editedByAnotherWorkstation();
    void filterSortLocateBookmarks();
    void lookupAndCalculatedFields();
    void masterDetailFollowsMaster();
    void modelShowsAndEdits();
    void moneyIsExact();
    void nullSafeConversions();
    void linksOutliveTheirDataset();
    void filterLayersCombine();
    void filtersKeepTheSortOrderAfterChanges();
    void badFilterTermsFollowOneRule_data();
    void badFilterTermsFollowOneRule();
    void overrideEndsAfterAnError();
};

// Each :name outside quotes becomes a positional ?, and its name is recorded in order of
// appearance, repeats included. Here pA is listed twice, so the caller binds the same value at the
// first and third placeholders. Colons inside single-quoted text (':notme', '::') and inside a
// double-quoted identifier ("a:b") are left as they are.
void TestDataset::namedParameters() {
    const PreparedSql p = prepareNamedParameters(
        QStringLiteral("SELECT ':notme', \"a:b\" FROM T WHERE x = :pA OR y = :_Dt OR z = :pA AND t = '::'"));
    QCOMPARE(p.names, (QStringList{"pA", "_Dt", "pA"}));
    QCOMPARE(p.sql,
             QStringLiteral("SELECT ':notme', \"a:b\" FROM T WHERE x = ? OR y = ? OR z = ? AND t = '::'"));
}

// Rows of pattern, text and the expected answer. Letters compare without case in Cyrillic and
// Latin, but ё and е stay different letters. _ takes exactly one character and % takes any run,
// the empty one too. The pattern is anchored at both ends. Every other sign, the backslash
// included, is a plain character.
void TestDataset::unicodeLikeMatches_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match");
    QTest::newRow("cyrillic any case") << "%иван%"
                                       << "ИВАНОВ Пётр" << true;
    QTest::newRow("cyrillic upper pattern") << "%ПЁТР%"
                                            << "Иванов пётр" << true;
    QTest::newRow("ё is not е") << "%петр%"
                                << "Пётр" << false;
    QTest::newRow("latin") << "%SMITH%"
                           << "John Smith" << true;
    QTest::newRow("underscore one char") << "19-000_"
                                         << "19-0007" << true;
    QTest::newRow("underscore needs a char") << "19-000_"
                                             << "19-000" << false;
    QTest::newRow("percent alone") << "%"
                                   << "" << true;
    QTest::newRow("empty text not contained") << "%а%"
                                              << "" << false;
    QTest::newRow("exact number") << "5"
                                  << "15" << false;
    // Traced: % takes nothing, "аб" matches the first two letters, the second % takes "аабв"
    // except its last letter, and "в" then matches the end. A matcher that fixed the second % at
    // the first "а" it met would still have to reach the final "в".
    QTest::newRow("backtracking") << "%аб%в"
                                  << "абаабв" << true;
    QTest::newRow("dot is a dot") << "%a.b%"
                                  << "axb" << false;
    // The signs that mean something in a regular expression, * and ? among them, must match only
    // themselves; the x against X still matches because case is ignored.
    QTest::newRow("other signs are plain") << "(1)+[x]{2}|^$*?"
                                           << "(1)+[X]{2}|^$*?" << true;
    // The C++ literal gives the pattern a\% and the text a\b: the backslash escapes nothing and is
    // matched as itself, then % takes the b.
    QTest::newRow("backslash is plain") << "a\\%"
                                        << "a\\b" << true;
    QTest::newRow("percent across lines") << "%б%"
                                          << "а\nБ\nв" << true;
    QTest::newRow("anchored start") << "б%"
                                    << "аб" << false;
    QTest::newRow("anchored end") << "%а"
                                  << "аб" << false;
}

// Runs the same row twice: once through the C++ matcher and once through LIKE in SQL on a live
// connection. The two must agree, so a filter evaluated in memory and one evaluated by the engine
// give the same rows.
void TestDataset::unicodeLikeMatches() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, match);
    QCOMPARE(unicodeLike(pattern, text), match);
    // The engine's LIKE in the program's SQL gives the same answer.
    static TempDatabase tmp;
    static Connection db;
    if (!db.isOpen()) tmp.open(db);
    // Text and pattern are bound as parameters, so the pattern's quotes and wildcards need no
    // escaping in the SQL.
    QCOMPARE(
        db.scalar("SELECT CASE WHEN :t LIKE :p THEN 1 ELSE 0 END", {{"t", text}, {"p", pattern}}).toInt(),
        match ? 1 : 0);
}

// Opening must fail with a DbError in two cases: a file that is missing, and a file that exists
// but is not a database. The same Connection object is reused after the first failure.
void TestDataset::openFailures() {
    QTemporaryDir dir;
    Connection db;
    try {
        db.open(dir.filePath("missing.db"));
        QFAIL("a missing file must not open");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains("missing.db"));
    }
    // A failed open must not leave an empty database file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath("missing.db"))); // never created by trying
    QFile text(dir.filePath("notes.db"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' give a file that exists and is not empty but is not a database, so the
    // failure comes from its content, not from its absence.
    text.write(QByteArray(4096, 'x'));
    text.close();
    try {
        db.open(text.fileName());
        QFAIL("a foreign file must not open");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("not a database"), qPrintable(e.message()));
    }
}

// An insert gets its BrndID from the database: after post the key field is readable and positive.
// The edit is checked through the raw connection, not through the dataset's own buffer.
void TestDataset::tableRoundTrip() {
    TempDatabase tmp;
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    t.open();
    QCOMPARE(t.recordCount(), 0);
    t.append();
    t.field("BrndNm").setValue(QStringLiteral("Адамас"));
    t.post();
    const int id = t.field("BrndID").asInteger();
    QVERIFY(id > 0);
    t.edit();
    t.field("BrndNm").setValue(QStringLiteral("Sokolov"));
    t.post();
    QCOMPARE(tmp.raw().scalar("SELECT BrndNm FROM Brnd WHERE BrndID = :id", {{"id", id}}).toString(),
             QStringLiteral("Sokolov"));
    t.remove();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd").toInt(), 0);
    QVERIFY(t.isEmpty());
}

// Subscribes a logging listener to each event and checks the order in which one open, insert, post
// and delete fire them. The subscriptions are held in a vector that lives to the end of the test.
void TestDataset::eventsRunInOrder() {
    TempDatabase tmp;
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbUnt", "Unt");
    QStringList log;
    // rec returns a handler that appends its event name to log; n points to a string literal, so
    // the handler may keep it after rec returns.
    auto rec = [&log](const char* n) { return [&log, n](Dataset&) { log << n; }; };
    std::vector<core::Subscription> listening;
    listening.push_back(t.BeforeOpen.subscribe(rec("BeforeOpen")));
    listening.push_back(t.AfterOpen.subscribe(rec("AfterOpen")));
    listening.push_back(t.BeforeInsert.subscribe(rec("BeforeInsert")));
    listening.push_back(t.OnNewRecord.subscribe(rec("OnNewRecord")));
    listening.push_back(t.AfterInsert.subscribe(rec("AfterInsert")));
    listening.push_back(t.BeforePost.subscribe(rec("BeforePost")));
    listening.push_back(t.AfterPost.subscribe(rec("AfterPost")));
    listening.push_back(t.BeforeDelete.subscribe(rec("BeforeDelete")));
    listening.push_back(t.AfterDelete.subscribe(rec("AfterDelete")));
    t.open();
    t.insert();
    t.field("UntNm").setValue("г");
    t.post();
    t.remove();
    // Expected order: OnNewRecord falls between BeforeInsert and AfterInsert, so it sees the new
    // row before the after-insert listeners do.
    QCOMPARE(log, (QStringList{"BeforeOpen", "AfterOpen", "BeforeInsert", "OnNewRecord", "AfterInsert",
                               "BeforePost", "AfterPost", "BeforeDelete", "AfterDelete"}));
    // A refusal in a before-handler stops the operation silently and leaves the rows alone.
    listening.push_back(t.BeforeInsert.subscribe([](Dataset&) { return core::Veto::Refuse; }));
    QVERIFY_THROWS_EXCEPTION(AbortError, t.insert());
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.recordCount(), 0);
}

// One row per operation; the test picks its events and its call from the name.
void TestDataset::refusalStopsTheOperation_data() {
    QTest::addColumn<QString>("operation");
    for (const char* operation : {"insert", "edit", "post", "delete"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

// A listener before an insert, an edit, a save or a delete refuses: the operation stops silently, the
// listeners after it do not run, and the dataset and the database stay as they were. Once it allows,
// the same operation goes through.
void TestDataset::refusalStopsTheOperation() {
    // The same refusal rules are checked for all four operations. Only the before-event, the
    // after-event and the call change from row to row.
    QFETCH(QString, operation);
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('Адамас'), ('Sokolov')");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    t.setSortFields({{QStringLiteral("BrndNm")}});
    t.open();
    QVERIFY(t.locate("BrndNm", QStringLiteral("Sokolov")));
    // delete is the case where none of the three flags is set.
    const bool insert = operation == "insert", edit = operation == "edit", post = operation == "post";
    // VetoEvent, because these listeners may return a Veto; the after-events are plain Events.
    Dataset::VetoEvent& before = insert ? t.BeforeInsert
                                 : edit ? t.BeforeEdit
                                 : post ? t.BeforePost
                                        : t.BeforeDelete;
    Dataset::Event& after = insert ? t.AfterInsert : edit ? t.AfterEdit : post ? t.AfterPost : t.AfterDelete;
    QStringList log;
    bool refuse = true;
    std::vector<core::Subscription> listening;
    // Three before-listeners in subscription order: "first" always runs, the second refuses while
    // refuse is true, and "later" shows whether listeners after a refusal still run.
    listening.push_back(before.subscribe([&log](Dataset&) { log << "first"; }));
    listening.push_back(before.subscribe([&](Dataset&) {
        log << "refuses";
        return refuse ? core::Veto::Refuse : core::Veto::Allow;
    }));
    listening.push_back(before.subscribe([&log](Dataset&) { log << "later"; }));
    listening.push_back(after.subscribe([&log](Dataset&) { log << "after"; }));
    // For post, the row is put in edit with a change first; edit fires BeforeEdit, not BeforePost,
    // so the log stays empty until run().
    if (post) {
        t.edit();
        t.field("BrndNm").setValue(QStringLiteral("Эстет"));
    }
    // The chosen operation, run twice: first while refused, then while allowed.
    const auto run = [&] {
        if (insert)
            t.insert();
        else if (edit)
            t.edit();
        else if (post)
            t.post();
        else
            t.remove();
    };

    QVERIFY_THROWS_EXCEPTION(AbortError, run());
    // The listener that refuses is the last to run; "later" and "after" are missing.
    QCOMPARE(log, (QStringList{"first", "refuses"}));
    // A refused save keeps its pending change for the user to correct or cancel.
    QCOMPARE(t.state(), post ? DatasetState::Edit : DatasetState::Browse);
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.field("BrndNm").asString(), post ? QStringLiteral("Эстет") : QStringLiteral("Sokolov"));
    // The stored table is unchanged as well: still two rows, and Sokolov once.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd").toInt(), 2);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd WHERE BrndNm = 'Sokolov'").toInt(), 1);

    refuse = false;
    log.clear();
    run();
    QCOMPARE(log, (QStringList{"first", "refuses", "later", "after"}));
    // Once allowed, insert leaves the dataset in Insert and edit leaves it in Edit; post and
    // delete end in Browse.
    QCOMPARE(t.state(), insert ? DatasetState::Insert : edit ? DatasetState::Edit : DatasetState::Browse);
    if (post) QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd WHERE BrndNm = 'Эстет'").toInt(), 1);
    // The delete removed the current row, Sokolov, leaving one of the two.
    if (operation == "delete") QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd").toInt(), 1);
}

// Every operation that saves or leaves the row must first take the typing and store it; only
// cancel discards it without asking.
void TestDataset::controlsHandOverTypingFirst_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("written"); // the typing reached the first row's stored name
    for (const char* op :
         {"post", "PostIfEditing", "insert", "append", "next", "locate", "refresh", "remove another row"})
        QTest::newRow(op) << QString::fromLatin1(op) << true;
    QTest::newRow("cancel") << QStringLiteral("cancel") << false;
}

// A control holding typed text (a grid's open cell editor) is asked for it before the dataset saves or
// leaves its row, and writes it then; the dataset may still be in browse state when it asks.
void TestDataset::controlsHandOverTypingFirst() {
    // updateRecord stands in for an open cell editor, and the listener below plays that editor.
    QFETCH(QString, operation);
    QFETCH(bool, written);
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO DvcTp (DvcTpID, DvcTpNm) VALUES (1, 'Кольцо'), (2, 'Серьги')");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbDvcTp", "DvcTp");
    DataSource source(&t);
    QString typed = QStringLiteral("Браслет");
    int asked = 0;
    // Counts each ask. It hands the typed text over once, then clears it, so later asks change
    // nothing. It puts the dataset into edit itself, because the dataset may ask while still in
    // Browse.
    const core::Subscription typing = source.updateRecord.subscribe([&] {
        ++asked;
        if (typed.isEmpty()) return;
        if (!t.isEditing()) t.edit();
        t.field("DvcTpNm").setValue(typed);
        typed.clear();
    });
    // Sorted by id, so the first row is id 1 and next or locate move to id 2.
    t.setSortFields({{QStringLiteral("DvcTpID")}});
    t.open();
    // Opening alone must not ask for the typing.
    QCOMPARE(asked, 0);
    if (operation == "post") {
        t.post();
    } else if (operation == "PostIfEditing") {
        PostIfEditing(t);
    } else if (operation == "insert") {
        t.insert();
    } else if (operation == "append") {
        t.append();
    } else if (operation == "next") {
        t.next();
    } else if (operation == "locate") {
        QVERIFY(t.locate("DvcTpID", 2));
    } else if (operation == "refresh") {
        t.refresh();
    } else if (operation == "remove another row") {
        // The typing belongs to the row it was typed in, which is saved when left.
        t.next();
        t.remove();
        QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcTp").toInt(), 1);
    } else if (operation == "cancel") {
        t.cancel();
    }
    // Read through the raw connection: the written rows expect the typed name on id 1, and cancel
    // expects the old one.
    QCOMPARE(tmp.raw().scalar("SELECT DvcTpNm FROM DvcTp WHERE DvcTpID = 1").toString(),
             written ? QStringLiteral("Браслет") : QStringLiteral("Кольцо"));
    // cancel must not even ask; every other operation asks at least once.
    QCOMPARE(asked > 0, written);
    // While its controls are held back the dataset asks nobody: code is working on it.
    const int before = asked;
    typed = QStringLiteral("Цепь");
    {
        // The hold lasts to the end of the braces; refresh inside it must make no call to
        // updateRecord.
        ControlsDisabled hold(t);
        t.refresh();
    }
    QCOMPARE(asked, before);
}

// cancel restores an edited row to its stored values and removes a row being inserted. Leaving a
// new row drops it if nothing was typed and saves it if something was.
void TestDataset::cancelRestoresAndDropsInsert() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO DvcTp (DvcTpNm) VALUES ('Кольцо'), ('Серьги')");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbDvcTp", "DvcTp");
    t.open();
    // The test expects the last row in this unsorted dataset to be Серьги; cancel brings that name
    // back after the edit.
    t.last();
    t.edit();
    t.field("DvcTpNm").setValue("Цепь");
    t.cancel();
    QCOMPARE(t.field("DvcTpNm").asString(), QStringLiteral("Серьги"));
    t.first();
    // insert on the first row puts the new row at position 0, in front of the current one, so the
    // count becomes 3.
    t.insert();
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.recNo(), 0);
    t.cancel();
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.field("DvcTpNm").asString(), QStringLiteral("Кольцо"));
    // Scrolling away from an untouched new row drops it; from a typed one saves it.
    t.insert();
    t.next();
    QCOMPARE(t.recordCount(), 2);
    // A new row with a typed name is posted when last() leaves it, making three stored rows.
    t.insert();
    t.field("DvcTpNm").setValue("Брошь");
    t.last();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcTp").toInt(), 3);
}

// A save refused by a required-column rule does not throw to the caller. Exactly one Warning
// dialog appears, whose text starts with the fixed prefix, then \r, then the dataset name.
void TestDataset::requiredFieldRefusedKeepsStoredData() {
    TempDatabase tmp;
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbTMC", "TMC");
    t.open();
    const int before = t.recordCount();
    bool afterPostRan = false;
    const core::Subscription afterPost = t.AfterPost.subscribe([&](Dataset&) { afterPostRan = true; });
    t.append();
    t.field("TMCNm").setValue("Без папки");
    // The new row leaves UpID and IsFld empty, and the test expects them to be required.
    t.post(); // UpID and IsFld are required and empty
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    QVERIFY(dialogs.texts()[0].startsWith(QStringLiteral("Не удалось сохранить изменения.\rtbTMC: ")));
    // AfterPost still runs after this kind of refusal, unlike a listener's veto, which stops the
    // after-listeners.
    QVERIFY(afterPostRan);
    QCOMPARE(t.state(), DatasetState::Browse);
    // The refused new row is gone both from the dataset and from the table.
    QCOMPARE(t.recordCount(), before);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM TMC").toInt(), before);
}

// A save that meets another connection's write lock fails after the busy timeout. It is reported
// as a dialog, and the field shows the stored value again.
void TestDataset::lockedDatabaseRefusedKeepsStoredData() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('Старое')");
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    // 200 ms bounds how long post waits for the lock before it gives up.
    db.setOptions({.busyTimeoutMs = 200});
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    t.open();
    // Another workstation holds the write lock for longer than the busy timeout.
    Connection holder;
    tmp.open(holder);
    // holder starts a transaction, and its UPDATE takes the write lock; the lock is released only
    // by the rollback, which comes after post so that the post must fail.
    holder.begin(true);
    holder.exec("UPDATE Brnd SET BrndNm = BrndNm");
    t.edit();
    t.field("BrndNm").setValue("Новое");
    t.post();
    holder.rollback();
    QCOMPARE(dialogs.count(), 1);
    // The dialog must mention the lock; the failing text is printed if it does not.
    QVERIFY2(dialogs.texts()[0].contains("lock"), qPrintable(dialogs.texts()[0]));
    QCOMPARE(t.field("BrndNm").asString(), QStringLiteral("Старое"));
    QCOMPARE(tmp.raw().scalar("SELECT BrndNm FROM Brnd").toString(), QStringLiteral("Старое"));
}

// A delete refused because another table still refers to the row is reported in the program's own
// words, and the dataset is reopened.
void TestDataset::refusedDeleteReopens() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndID, BrndNm) VALUES (1, 'A'), (2, 'B')");
    // The order refers to brand 1 through Brnd; the test expects the dataset's first row, the one
    // removed, to be that brand.
    tmp.raw().exec("INSERT INTO Dvc (LSts, Brnd) VALUES (1, 1)"); // the first one is in use
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    int opens = 0;
    const core::Subscription afterOpen = t.AfterOpen.subscribe([&](Dataset&) { ++opens; });
    t.open();
    t.remove();
    QCOMPARE(dialogs.count(), 1);
    // Not the engine's words about a foreign key: what uses the row.
    QCOMPARE(dialogs.texts()[0],
             QStringLiteral("Не удалось сохранить изменения.\rtbBrnd: Запись используется "
                            "в 1 заказе, поэтому удалить её нельзя."));
    // AfterOpen ran twice, once for the open and once for the reopen after the refusal, and both
    // brands are shown again.
    QCOMPARE(opens, 2);
    QCOMPARE(t.recordCount(), 2);
}

// A dataset without a connection has no notifier to tell its refusal: it is said on the error stream,
// not dropped.
void TestDataset::refusalWithoutConnectionGoesToTheErrorStream() {
    // No connection, so there is no notifier for the message.
    THZTable t(nullptr, "tbBrnd", "Brnd");
    // QTest::ignoreMessage makes the test fail unless exactly this warning, with the prefix, \r
    // and the dataset name, is printed.
    QTest::ignoreMessage(QtWarningMsg, "Не удалось сохранить изменения.\rtbBrnd: disk full");
    reportRefusedSave(t, QStringLiteral("disk full"));
}

// Table names map to Russian nouns, and the count chooses the grammatical form. 1 gives заказе, 3
// and 11 give заказах (11 is not singular though it ends in 1), and 21 gives the singular строке.
// Two tables are joined with "и". An empty list gives an empty string.
void TestDataset::rowInUseMessage_data() {
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QList<qint64>>("counts");
    QTest::addColumn<QString>("expected");
    const QString end = QStringLiteral(", поэтому удалить её нельзя.");
    QTest::newRow("one order") << QStringList{"Dvc"} << QList<qint64>{1}
                               << QStringLiteral("Запись используется в 1 заказе") + end;
    QTest::newRow("few orders") << QStringList{"Dvc"} << QList<qint64>{3}
                                << QStringLiteral("Запись используется в 3 заказах") + end;
    QTest::newRow("eleven orders") << QStringList{"Dvc"} << QList<qint64>{11}
                                   << QStringLiteral("Запись используется в 11 заказах") + end;
    QTest::newRow("twenty-one lines")
        << QStringList{"DvcWrk"} << QList<qint64>{21}
        << QStringLiteral("Запись используется в 21 строке работ заказов") + end;
    QTest::newRow("two tables") << QStringList{"Dvc", "TMC"} << QList<qint64>{2, 1}
                                << QStringLiteral("Запись используется в 2 заказах и 1 материале") + end;
    QTest::newRow("nothing") << QStringList{} << QList<qint64>{} << QString();
}

void TestDataset::rowInUseMessage() {
    QFETCH(QStringList, tables);
    QFETCH(QList<qint64>, counts);
    QFETCH(QString, expected);
    // tables and counts are parallel lists; entry i of each forms one RowUse.
    std::vector<RowUse> uses;
    for (qsizetype i = 0; i < tables.size(); ++i)
        uses.push_back({tables[i], counts[i]});
    QCOMPARE(db::rowInUseMessage(uses), expected);
}

// The row is deleted through the raw connection after the dataset has read it. Editing and posting
// it then gives one dialog, and the re-read dataset is empty.
void TestDataset::changedByAnotherWorkstation() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('A')");
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    t.open();
    tmp.raw().exec("DELETE FROM Brnd");
    t.edit();
    t.field("BrndNm").setValue("B");
    t.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(t.isEmpty()); // re-read: the row is gone
}

// Two workstations edit the same row: the second save of a value the first changed meanwhile is refused
// and re-read, never written over; a change to another column of the row goes through.
void TestDataset::editedByAnotherWorkstation() {
    // Conflicts are judged per column. Nm was changed elsewhere, so the save of Nm is refused and
    // re-read. Later, Code changed elsewhere does not stop a save of Loss.
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO ServTp (Nm, Code, Loss) VALUES ('Ремонт', 'Р', 0)");
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbServTp", "ServTp");
    t.open();
    tmp.raw().exec("UPDATE ServTp SET Nm = 'Ремонт изделий'");
    t.edit();
    t.field("Nm").setValue("Починка");
    t.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts()[0].contains("другой пользователь"));
    // The dataset shows the other connection's value, and the stored row keeps it.
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Ремонт изделий")); // re-read
    QCOMPARE(tmp.raw().scalar("SELECT Nm FROM ServTp").toString(), QStringLiteral("Ремонт изделий"));
    tmp.raw().exec("UPDATE ServTp SET Code = 'РМ'");
    t.edit();
    t.field("Loss").setValue(5.5);
    t.post();
    // No second dialog. The stored row holds both the other connection's Code and this one's Loss,
    // so only the changed column was written.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT Code || ' ' || Loss FROM ServTp").toString(), QStringLiteral("РМ 5.5"));
}

// The temporary database already holds one more client row, which slf=0 hides. Unfiltered, it
// brings the count to 4, and in descending order it sorts just after Яковлев.
void TestDataset::filterSortLocateBookmarks() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Clnt (Nm, slf) VALUES ('Яковлев', 0), ('Абрамов', 0), ('Петров', 0)");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbClnt", "Clnt");
    t.setFilterText("slf=0");
    t.setFiltered(true);
    t.setSortFields({{"Nm"}});
    t.open();
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Абрамов"));
    // The third argument lets "петров" find "Петров"; in name order it is at position 1, after
    // Абрамов.
    QVERIFY(t.locate("Nm", QStringLiteral("петров"), true));
    QCOMPARE(t.recNo(), 1);
    const Bookmark b = t.bookmark();
    t.last();
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Яковлев"));
    // The bookmark taken on Петров brings the dataset back there after moving to the last row.
    QVERIFY(t.gotoBookmark(b));
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Петров"));
    QVERIFY(!t.locate("Nm", QStringLiteral("Сидоров")));
    t.setFiltered(false);
    // Switching the filter off keeps the current row on Петров.
    QCOMPARE(t.recordCount(), 4);                                 // the workshop's own row shows again
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Петров")); // position kept
    // The true in the sort field gives descending order: Яковлев first, then Ювелирная мастерская.
    t.setSortFields({{"Nm", true}});
    t.first();
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Яковлев"));
    t.next();
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Ювелирная мастерская"));
}

// A lookup field shows the UntNm of the units row whose UntID equals this row's Unt. A calculated
// field is filled by OnCalcFields. Both can be read for any row without moving.
void TestDataset::lookupAndCalculatedFields() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'грамм'), (2, 'карат')");
    tmp.raw().exec(
        "INSERT INTO TMC (TMCNm, UpID, IsFld, Unt) VALUES ('Золото', 1, 0, 1), ('Рубин', 2, 0, 2), "
        "('Без единицы', 1, 0, NULL)");
    Connection db;
    tmp.open(db);
    THZTable units(&db, "tbUnt", "Unt");
    units.open();
    THZTable t(&db, "tbTMC", "TMC");
    // Fields are declared by hand before open: TMCNm as text, the rest as integers, so the lookup
    // and the calculated field can be added next to them.
    for (const char* n : {"TMCID", "TMCNm", "UpID", "IsFld", "Unt"})
        t.addField(n, n == QString("TMCNm") ? FieldType::Text : FieldType::Integer);
    t.addLookupField("luUnt", FieldType::Text, "Unt", &units, "UntID", "UntNm");
    t.addField("clcTwice", FieldType::Text, FieldKind::Calculated);
    int calcRuns = 0;
    const core::Subscription calc = t.OnCalcFields.subscribe([&](Dataset& d) {
        ++calcRuns;
        d.field("clcTwice").setValue(d.field("TMCNm").asString() + d.field("TMCNm").asString());
    });
    t.open();
    QVERIFY(t.locate("TMCNm", QStringLiteral("Рубин")));
    QCOMPARE(t.field("luUnt").asString(), QStringLiteral("карат"));
    QCOMPARE(t.field("clcTwice").asString(), QStringLiteral("РубинРубин"));
    QVERIFY(t.locate("TMCNm", QStringLiteral("Без единицы")));
    // A NULL Unt finds no unit, so the lookup is null.
    QVERIFY(t.field("luUnt").isNull());
    // Another row's values without moving.
    const int gold = t.findRow("TMCNm", QStringLiteral("Золото"));
    QCOMPARE(t.displayTextAt(gold, t.field("luUnt")), QStringLiteral("грамм"));
    QCOMPARE(t.displayTextAt(gold, t.field("clcTwice")), QStringLiteral("ЗолотоЗолото"));
    QCOMPARE(t.field("TMCNm").asString(), QStringLiteral("Без единицы"));
    // A unit renamed elsewhere shows at once.
    units.locate("UntID", 1);
    units.edit();
    units.field("UntNm").setValue("г");
    units.post();
    QCOMPARE(t.displayTextAt(gold, t.field("luUnt")), QStringLiteral("г"));
    QVERIFY(calcRuns > 0);
}

// The detail follows the master's current row. Order 1 has two lines and order 2 has one (Wrk 7).
// A line appended under order 2 gets Dvc = 2 filled in before the caller's OnNewRecord, even
// though that handler was subscribed before the link.
void TestDataset::masterDetailFollowsMaster() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Dvc (DvcID, LSts, N) VALUES (1, 1, 'A'), (2, 1, 'B')");
    tmp.raw().exec(
        "INSERT INTO Wrk (WrkID, WrkNm, UpID, IsFld) VALUES (5, 'a', 0, 0), (6, 'b', 0, 0), (7, 'c', 0, 0), "
        "(8, 'd', 0, 0)");
    tmp.raw().exec(
        "INSERT INTO DvcWrk (Dvc, Wrk, Foto, Qnt) VALUES (1, 5, 0, 1), (1, 6, 0, 2), (2, 7, 0, 3)");
    Connection db;
    tmp.open(db);
    THZQuery master(&db, "qrLst", "SELECT * FROM Dvc ORDER BY DvcID");
    // A query names the table and key column that its edits are written to.
    master.setUpdateTable("Dvc", "DvcID");
    THZQuery detail(&db, "qrDvc_Wrk", "SELECT * FROM DvcWrk WHERE Dvc = :DvcID");
    detail.setUpdateTable("DvcWrk", "DvcWrkID");
    // The caller's own new-row handler, set before the link, still runs, after the link field is filled.
    QVariant linkSeenByCaller;
    const core::Subscription newRecord =
        detail.OnNewRecord.subscribe([&](Dataset& d) { linkSeenByCaller = d.field("Dvc").value(); });
    // The master's DvcID feeds the detail's :DvcID parameter and fills the detail's Dvc on new
    // rows.
    detail.setMaster(&master, "DvcID", "Dvc");
    master.open();
    detail.open();
    QCOMPARE(detail.recordCount(), 2);
    master.next();
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.field("Wrk").asInteger(), 7);
    detail.append();
    QCOMPARE(detail.field("Dvc").asInteger(), 2); // the link field follows the master
    QCOMPARE(linkSeenByCaller, QVariant(2));
    detail.field("Wrk").setValue(8);
    detail.field("Foto").setValue(false);
    detail.post();
    // A new master row has no key yet, so the detail shows nothing. Cancel returns to order 2,
    // which now has its old line and the one just posted.
    master.insert(); // a new order has no lines yet
    QCOMPARE(detail.recordCount(), 0);
    master.cancel();
    QCOMPARE(detail.recordCount(), 2);
}

// A save refused by a database that then cannot give the rows again (a server that went away; here the
// table is gone for a while): the dataset and its grid keep the rows they showed, none blank.
void TestDataset::refusedSaveKeepsRowsWhenTheyCannotBeRead() {
    // Renaming the table makes the insert fail and the re-read after it fail too. The dataset and
    // the grid must still show the three rows and the current name. Once the table is back, the
    // next save succeeds with no new dialog and shows four rows.
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('Адамас'), ('Sokolov'), ('Алькор')");
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    DataSource ds(&t);
    DatasetModel model(&ds);
    model.setColumns({{"BrndNm", "Производитель"}});
    // The tester checks, throughout the test, that the model's row signals and data stay
    // consistent; any breach fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.open();
    QVERIFY(t.locate("BrndNm", QStringLiteral("Sokolov")));
    // Reads the first column of every grid row, giving the names as the grid shows them.
    const auto shown = [&model] {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data().toString();
        return names;
    };
    const QStringList before = shown();
    QCOMPARE(before.size(), 3);
    tmp.raw().exec("ALTER TABLE Brnd RENAME TO BrndAway");
    t.append();
    t.field("BrndNm").setValue(QStringLiteral("Эстет"));
    t.post();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(shown(), before);
    QVERIFY(!t.field("BrndNm").asString().isEmpty());
    // Once the rows can be read again, the next save shows them all.
    tmp.raw().exec("ALTER TABLE BrndAway RENAME TO Brnd");
    t.append();
    t.field("BrndNm").setValue(QStringLiteral("Эстет"));
    t.post();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(t.recordCount(), 4);
    QVERIFY(shown().contains(QStringLiteral("Эстет")));
    QVERIFY(!shown().contains(QString()));
}

// The grid shows and takes numbers with a comma as the decimal sign. Editing a cell moves the
// dataset to that row and puts it in Edit. A value the field cannot hold is refused with one
// dialog. Rows appended, cancelled or closed show up in rowCount.
void TestDataset::modelShowsAndEdits() {
    TempDatabase tmp;
    tmp.raw().exec(
        "INSERT INTO ServTp (Nm, Code, Loss) VALUES ('Ремонт', 'Р', 0), ('Изготовление', 'И', 7.5)");
    ScriptedDialogs dialogs(tmp.dialogs());
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbServTp", "ServTp");
    DataSource ds(&t);
    DatasetModel model(&ds);
    // The grid shows what the model refuses as a message box.
    const core::Subscription refusals = core::showNoticesAsDialogs(model.notifier(), dialogs);
    model.setColumns({{"Nm", "Услуга"}, {"Loss", "Потери, %"}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.open();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("7,5"));
    QVERIFY(model.setData(model.index(1, 1), "2,5"));
    QCOMPARE(t.recNo(), 1);
    QCOMPARE(t.state(), DatasetState::Edit);
    t.post();
    QCOMPARE(tmp.raw().scalar("SELECT Loss FROM ServTp WHERE Nm = 'Изготовление'").toDouble(), 2.5);
    // "abc" is not a number: setData returns false, and one dialog is shown.
    QVERIFY(!model.setData(model.index(0, 1), "abc"));
    QCOMPARE(dialogs.count(), 1);
    t.cancel();
    t.append();
    QCOMPARE(model.rowCount(), 3);
    t.cancel();
    QCOMPARE(model.rowCount(), 2);
    t.close();
    QCOMPARE(model.rowCount(), 0);
}

// Amounts are stored as integers scaled by 10000. Ten amounts of 0,1 are 1000 each and sum to
// exactly 10000, which is 1.0000, with no binary rounding drift.
void TestDataset::moneyIsExact() {
    TempDatabase tmp;
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbCsh", "Csh");
    t.open();
    for (int i = 0; i < 10; ++i) {
        t.append();
        t.field("Amt").setAsString("0,1");
        t.field("Dt").setValue(makeDateTime(QDate(2019, 9, 13), QTime(10, 30)));
        t.post();
    }
    QCOMPARE(tmp.raw().scalar("SELECT sum(Amt) FROM Csh").toLongLong(), 10000); // exactly 1.0000
    // Stored as the date and time it is: ISO text in a file, a timestamp on a server.
    const QVariant stored = tmp.raw().scalar("SELECT Dt FROM Csh LIMIT 1");
    // A file database stores the moment as ISO text without a zone; a server database stores it as
    // a timestamp.
    if (tmp.isServer())
        QCOMPARE(stored.toDateTime(), QDateTime(QDate(2019, 9, 13), QTime(10, 30)));
    else
        QCOMPARE(stored.toString(), QStringLiteral("2019-09-13T10:30:00"));
    t.close();
    t.open();
    // After a reopen the amount reads back as raw 1000, and the moment shows as day.month.year
    // with seconds.
    QCOMPARE(t.field("Amt").asCurrency(), Currency::fromRaw(1000));
    QCOMPARE(t.field("Dt").displayText(), QStringLiteral("13.09.2019 10:30:00"));
}

// Nz conversions turn a null into an empty string, 0, an empty Currency or 0.0. Numbers become
// text with a comma, and text "42" becomes an integer. A double 0.1 gives raw 1000; a Currency
// passes through; raw 15000 gives 1.5.
void TestDataset::nullSafeConversions() {
    const QVariant null;
    QCOMPARE(NzStr(null), QString());
    QCOMPARE(NzInt(null), 0);
    QCOMPARE(NzCurr(null), Currency());
    QCOMPARE(NzFloat(null), 0.0);
    QCOMPARE(NzStr(QVariant(2.5)), QStringLiteral("2,5"));
    QCOMPARE(NzInt(QVariant(QStringLiteral("42"))), 42);
    QCOMPARE(NzCurr(QVariant(0.1)), Currency::fromRaw(1000));
    QCOMPARE(NzCurr(QVariant::fromValue(Currency::fromRaw(7))), Currency::fromRaw(7));
    QCOMPARE(NzFloat(QVariant::fromValue(Currency::fromRaw(15000))), 1.5);
}

// The master is held in a unique_ptr, so it can be destroyed while its source, its model and its
// detail still exist.
void TestDataset::linksOutliveTheirDataset() {
    TempDatabase tmp;
    Connection db;
    tmp.open(db);
    auto master = std::make_unique<THZQuery>(&db, "qrLst", "SELECT * FROM Dvc");
    THZQuery detail(&db, "qrDvc_Wrk", "SELECT * FROM DvcWrk WHERE Dvc = :DvcID");
    detail.setMaster(master.get(), "DvcID", "Dvc");
    DataSource source(master.get());
    DatasetModel model(&source);
    master->open();
    detail.open();
    // After the master is gone, the source holds no dataset, the model shows no rows, and the
    // detail reopens empty with no master to take its parameter from.
    master.reset(); // the source, the model and the detail forget it
    QVERIFY(source.dataSet() == nullptr);
    QCOMPARE(model.rowCount(), 0);
    detail.close();
    detail.open();
    QVERIFY(detail.isEmpty());
}

namespace {
// Collects a field's value at each visible row by position, without moving the current row, so the
// calls do not disturb the tests that check the current row.
QStringList names(const Dataset& ds, const QString& field) {
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, ds.field(field)).toString();
    return out;
}
} // namespace

// The dataset's own filter and a control's filter narrow each other; changing one keeps the other.
void TestDataset::filterLayersCombine() {
    // The dataset's own filter text and a control's predicate are two layers; a row shows only if
    // it passes both.
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Clnt (Nm, slf, Tel) VALUES ('Яковлев', 0, '1'), ('Абрамов', 0, '2'), "
                   "('Петров', 0, '1')");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbClnt", "Clnt");
    t.setSortFields({{"Nm"}});
    t.setFilterText("slf=0");
    t.setFiltered(true);
    t.open();
    QCOMPARE(names(t, "Nm"), (QStringList{"Абрамов", "Петров", "Яковлев"}));
    t.moveTo(1);
    // conditionPredicate builds a row test from a field, an operator and a value typed as text;
    // here Tel = 1 keeps Петров and Яковлев.
    t.setControlFilter(conditionPredicate(t.field("Tel"), FilterOp::Equal, "1"));
    QCOMPARE(names(t, "Nm"), (QStringList{"Петров", "Яковлев"}));
    QCOMPARE(t.field("Nm").asString(), QStringLiteral("Петров")); // the current row passes and stays
    t.setFiltered(false); // the own layer off: the workshop's own row has no phone, the control's layer holds
    QCOMPARE(names(t, "Nm"), (QStringList{"Петров", "Яковлев"}));
    // With both layers on, only Яковлев passes. Removing the control layer keeps the own filter
    // text as it was.
    t.setFilterText("Nm='Яковлев'");
    t.setFiltered(true);
    QCOMPARE(names(t, "Nm"), QStringList{"Яковлев"});
    t.setControlFilter(nullptr);
    QCOMPARE(names(t, "Nm"), QStringList{"Яковлев"});
    QCOMPARE(t.filterText(), QStringLiteral("Nm='Яковлев'"));
}

// A filter switched on or off shows the rows in sort order also after a row's sort value changed, a
// row was added or the order was turned round.
void TestDataset::filtersKeepTheSortOrderAfterChanges() {
    // The control filter passes every row, yet setting or clearing it must show the rows in the
    // current sort order. This holds after a sort value is edited, after a row is appended and
    // after the sort is reversed.
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Clnt (Nm, slf) VALUES ('Яковлев', 0), ('Абрамов', 0), ('Петров', 0)");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbClnt", "Clnt");
    t.setSortFields({{"Nm"}});
    t.setFilterText("slf=0");
    t.setFiltered(true);
    t.open();
    // nm is kept by reference for the predicate below, which reads the stored value of a row that
    // is not current.
    const Field& nm = t.field("Nm");
    auto passAll = [](const Dataset&, const Row&) { return true; };
    t.setControlFilter(passAll);
    QCOMPARE(names(t, "Nm"), (QStringList{"Абрамов", "Петров", "Яковлев"}));
    t.edit();
    // The first row, Абрамов, becomes Сидоров; once the control filter is cleared it must sort
    // between Петров and Яковлев.
    t.field("Nm").setValue(QStringLiteral("Сидоров"));
    t.post();
    t.setControlFilter(nullptr);
    QCOMPARE(names(t, "Nm"), (QStringList{"Петров", "Сидоров", "Яковлев"}));
    t.append();
    t.field("Nm").setValue(QStringLiteral("Борисов"));
    // slf = 0, so the new row passes the own filter.
    t.field("slf").setValue(0);
    t.post();
    t.setControlFilter([&nm](const Dataset& ds, const Row& row) {
        return ds.storedValue(row, nm).toString() != QStringLiteral("Петров");
    });
    QCOMPARE(names(t, "Nm"), (QStringList{"Борисов", "Сидоров", "Яковлев"}));
    // Reversing the sort and then clearing the control filter must show all four names in
    // descending order; the workshop's own row stays hidden by slf=0.
    t.setSortFields({{"Nm", true}});
    t.setControlFilter(nullptr);
    QCOMPARE(names(t, "Nm"), (QStringList{"Яковлев", "Сидоров", "Петров", "Борисов"}));
}

// A filter text and a grid condition read values by the same rules: a value the field cannot hold and a
// term that names no field are refused with a message, and the filter in force stays.
void TestDataset::badFilterTermsFollowOneRule_data() {
    // Each row has a filter text and a part of the message it must be refused with: a value that
    // is not a number, an unknown field, a term without an equals sign, and one bad term joined to
    // a good one by AND.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "Loss='abc'"
                                  << "'abc' не является числом";
    QTest::newRow("no such field") << "Lost=1"
                                   << "неверный фильтр";
    QTest::newRow("no equals sign") << "Loss"
                                    << "неверный фильтр";
    QTest::newRow("one bad term of two") << "Code='Р' AND Loss=x"
                                         << "'x' не является числом";
}

void TestDataset::badFilterTermsFollowOneRule() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    TempDatabase tmp;
    tmp.raw().exec(
        "INSERT INTO ServTp (Nm, Code, Loss) VALUES ('Ремонт', 'Р', 0), ('Изготовление', 'И', 7.5)");
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbServTp", "ServTp");
    t.open();
    // A good filter is set first, so the test can check that it is still in force after the bad
    // one is refused.
    t.setFilterText("Code='И'");
    t.setFiltered(true);
    QString own;
    // A refused filter text throws DbError; its message is kept for the comparisons below.
    try {
        t.setFilterText(text);
    } catch (const DbError& e) {
        own = e.message();
    }
    QVERIFY2(own.contains(message), qPrintable(own));
    // Both the filter text and the visible rows stay those of Code='И'.
    QCOMPARE(t.filterText(), QStringLiteral("Code='И'"));
    QCOMPARE(names(t, "Nm"), QStringList{"Изготовление"});
    // Only the not-a-number row also goes through the grid's path, which builds a condition from a
    // field and a typed value.
    if (!text.startsWith("Loss='abc'")) return;
    // The grid's condition on the same value says the same.
    QString grid;
    try {
        // The grid's condition on the same field and value must throw the same message.
        conditionPredicate(t.field("Loss"), FilterOp::Equal, "abc");
    } catch (const DbError& e) {
        grid = e.message();
    }
    QCOMPARE(grid, own);
}

// An override replaces a listener list while its subscription lives. A handler that throws ends
// the override as its subscriptions leave scope, and the dataset's own listeners then run again.
void TestDataset::overrideEndsAfterAnError() {
    TempDatabase tmp;
    Connection db;
    tmp.open(db);
    THZTable t(&db, "tbBrnd", "Brnd");
    t.open();
    int ownRuns = 0;
    const core::Subscription ownPost = t.AfterPost.subscribe([&](Dataset&) { ++ownRuns; });
    const core::Subscription ownChange = t.field("BrndNm").OnChange.subscribe([&](Field&) { ++ownRuns; });
    try {
        // quiet stands in for every AfterPost listener, and failing does the same for every
        // OnChange listener of BrndNm; both end when the try block is left by the exception.
        const core::Subscription quiet = t.AfterPost.override([](Dataset&) {});
        const core::Subscription failing =
            t.field("BrndNm").OnChange.override([](Field&) { throw DbError("в середине"); });
        t.append();
        t.field("BrndNm").setValue("A");
        QFAIL("the handler should have thrown");
    } catch (const DbError&) {
    }
    // Drops the row appended while the failing handler was in force.
    t.cancel();
    t.append();
    t.field("BrndNm").setValue("B");
    t.post();
    // One own OnChange from setting "B" and one own AfterPost from the post. The count of exactly
    // 2 also shows that the own listeners did not run during the override.
    QCOMPARE(ownRuns, 2); // both own listeners run again
}

// Runs the tests under a QCoreApplication, with no GUI; the item model tester needs none.
QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
