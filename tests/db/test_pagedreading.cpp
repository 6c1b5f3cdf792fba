// A dataset that reads its rows in pages as they are asked for: the same rows in the same order as a
// dataset that reads them all, a bounded number of rows held, and editing, locating and bookmarks as
// before. On a real database of each engine.
#include "db/bulkinsert.h"
#include "db/datasetmodel.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"
#include "tempdatabase.h"

#include <QtTest>

using namespace db;

namespace {

const QString ListSql = QStringLiteral("SELECT Dvc.* FROM Dvc WHERE (:pClntNm = '%' OR COALESCE(ClntNm,'') "
                                       "LIKE :pClntNm) ORDER BY Dvc.Dt DESC, Dvc.N DESC");

// The order list's shape over a few columns: sorted by date and number, newest first.
struct OrderList {
    OrderList(Connection& db, bool inPages) : q(&db, QStringLiteral("qrLst"), ListSql) {
        q.setUpdateTable(QStringLiteral("Dvc"), QStringLiteral("DvcID"));
        q.addField(QStringLiteral("DvcID"), FieldType::AutoInc);
        q.addField(QStringLiteral("Dt"), FieldType::DateTime);
        q.addField(QStringLiteral("N"), FieldType::Text);
        q.addField(QStringLiteral("ClntNm"), FieldType::Text);
        q.addField(QStringLiteral("LSts"), FieldType::Integer);
        // Reading in pages orders rows that sort alike by their keys, the newest first; the dataset that
        // reads every row is told to, for the two to be compared row by row.
        std::vector<SortField> sort{{QStringLiteral("Dt"), true}, {QStringLiteral("N"), true}};
        if (!inPages) sort.push_back({QStringLiteral("DvcID"), true});
        q.setSortFields(sort);
        q.setParam(QStringLiteral("pClntNm"), QStringLiteral("%"));
        q.setReadInPages(inPages);
    }
    THZQuery q;
};

// Every row's values in the order shown, read by position without moving.
QStringList shownRows(const Dataset& ds) {
    QStringList rows;
    for (int i = 0; i < ds.recordCount(); ++i) {
        QStringList values;
        for (const char* f : {"Dt", "N", "ClntNm"})
            values << ds.displayTextAt(i, ds.field(QString::fromLatin1(f)));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Orders on a few days with numbers that sort as texts, ties, empty and missing numbers, and characters
// whose UTF-16 and code orders differ.
void addOrders(Connection& db, int count) {
    Transaction tx(db);
    auto insert = db.bulkInsert(QStringLiteral("Dvc"), {QStringLiteral("Dt"), QStringLiteral("N"),
                                                        QStringLiteral("ClntNm"), QStringLiteral("LSts")});
    const QStringList odd{QStringLiteral("Ж-1"),        QStringLiteral("z"), QStringLiteral("\uFF21"),
                          QStringLiteral("\U0001F600"), QString(),           QStringLiteral("")};
    for (int i = 0; i < count; ++i) {
        const QDateTime day(QDate(2024, 1, 1).addDays(i % 37), QTime(0, 0));
        QVariant number =
            i % 11 == 0 ? QVariant(odd[(i / 11) % odd.size()]) : QVariant(QString::number(i % 97));
        if (number.toString().isNull()) number = QVariant();
        insert->add({day, number, QStringLiteral("Клиент %1").arg(i % 13), 1});
    }
    insert->finish();
    tx.commit();
}

} // namespace

class TestPagedReading : public QObject {
    Q_OBJECT
private slots:
    void sameRowsAsReadingAll_data();
    void sameRowsAsReadingAll();
    void holdsBoundedRowsAndReadsThemAgain();
    void editsLocatesAndBookmarks();
    void filterOrClientSortReadsEveryRow();
    void rowsChangedElsewhereShowWhenRead();
    void gridCellThatCannotBeReadStaysEmpty();
};

void TestPagedReading::sameRowsAsReadingAll_data() {
    QTest::addColumn<QString>("customer");
    QTest::newRow("every order") << QStringLiteral("%");
    QTest::newRow("a customer") << QStringLiteral("%нт 1%");
    QTest::newRow("nobody") << QStringLiteral("%никто%");
}

void TestPagedReading::sameRowsAsReadingAll() {
    QFETCH(QString, customer);
    TempDatabase tmp;
    addOrders(tmp.raw(), 730);
    Connection db;
    tmp.open(db);
    OrderList paged(db, true), all(db, false);
    for (OrderList* l : {&paged, &all}) {
        l->q.setParam(QStringLiteral("pClntNm"), customer);
        l->q.open();
    }
    QVERIFY(paged.q.readsInPages());
    QVERIFY(!all.q.readsInPages());
    QCOMPARE(paged.q.recordCount(), all.q.recordCount());
    QCOMPARE(shownRows(paged.q), shownRows(all.q));
    // Moving and reading the current row as the details page does.
    if (!all.q.isEmpty()) {
        paged.q.last();
        all.q.last();
        QCOMPARE(paged.q.field("DvcID").value(), all.q.field("DvcID").value());
    }
}

void TestPagedReading::holdsBoundedRowsAndReadsThemAgain() {
    TempDatabase tmp;
    const int count = Dataset::RowBound + 3 * Dataset::PageSize + 17;
    addOrders(tmp.raw(), count);
    Connection db;
    tmp.open(db);
    OrderList paged(db, true), all(db, false);
    paged.q.open();
    all.q.open();
    QCOMPARE(paged.q.recordCount(), count);
    QVERIFY(paged.q.heldRowCount() <= Dataset::PageSize);
    const QStringList expected = shownRows(all.q);
    QCOMPARE(shownRows(paged.q), expected); // every row read once, the oldest let go on the way
    QVERIFY(paged.q.heldRowCount() <= Dataset::RowBound + Dataset::PageSize);
    // Rows let go are read again with the same values; the current row is never let go.
    paged.q.moveTo(5);
    const QVariant current = paged.q.field("DvcID").value();
    QCOMPARE(shownRows(paged.q), expected);
    QCOMPARE(paged.q.recNo(), 5);
    QCOMPARE(paged.q.field("DvcID").value(), current);
    paged.q.last();
    QCOMPARE(paged.q.recNo(), count - 1);
    QCOMPARE(paged.q.field("DvcID").value(), all.q.valueAt(count - 1, all.q.field("DvcID")));
}

void TestPagedReading::editsLocatesAndBookmarks() {
    TempDatabase tmp;
    addOrders(tmp.raw(), 450);
    Connection db;
    tmp.open(db);
    OrderList list(db, true);
    Dataset& q = list.q;
    q.open();
    q.moveTo(260);
    const QVariant there = q.field("DvcID").value();
    const Bookmark mark = q.bookmark();

    // A new order appears at the current position, and is known by its key once saved.
    q.insert();
    QCOMPARE(q.recNo(), 260);
    QCOMPARE(q.recordCount(), 451);
    q.field("Dt").setValue(QDateTime(QDate(2020, 5, 5), QTime(0, 0)));
    q.field("N").setValue(QStringLiteral("новый"));
    q.field("LSts").setValue(1);
    const Bookmark fresh = q.bookmark();
    q.post();
    const QVariant key = q.field("DvcID").value();
    QVERIFY(!key.isNull());
    QCOMPARE(q.recNo(), 260);
    q.first();
    QVERIFY(q.gotoBookmark(mark));
    QCOMPARE(q.field("DvcID").value(), there);
    QVERIFY(q.gotoBookmark(fresh));
    QCOMPARE(q.field("N").asString(), QStringLiteral("новый"));
    q.first();
    QVERIFY(q.locate("DvcID", key));
    QCOMPARE(q.recNo(), 260);
    QVERIFY(q.locate("N", QStringLiteral("новый"))); // another field: every row is looked at
    QCOMPARE(q.recNo(), 260);

    // An edit is saved; an insert cancelled leaves no trace; a delete closes the gap.
    q.edit();
    q.field("ClntNm").setValue(QStringLiteral("Исправлено"));
    q.post();
    q.moveTo(3);
    q.insert();
    q.cancel();
    QCOMPARE(q.recordCount(), 451);
    QVERIFY(q.locate("DvcID", key));
    q.remove();
    QCOMPARE(q.recordCount(), 450);
    QVERIFY(!q.locate("DvcID", key));
    QVERIFY(!q.bookmarkValid(fresh));
    QCOMPARE(tmp.raw().scalar("SELECT COUNT(*) FROM Dvc WHERE ClntNm = 'Исправлено'").toInt(), 0);

    // Read anew, the dataset stays on the same order.
    q.moveTo(120);
    const QVariant kept = q.field("DvcID").value();
    q.refresh();
    QVERIFY(q.readsInPages());
    QCOMPARE(q.field("DvcID").value(), kept);
    QCOMPARE(q.recNo(), 120);
}

void TestPagedReading::filterOrClientSortReadsEveryRow() {
    TempDatabase tmp;
    addOrders(tmp.raw(), 260);
    Connection db;
    tmp.open(db);
    OrderList paged(db, true), all(db, false);
    paged.q.open();
    all.q.open();
    paged.q.moveTo(150);
    const QVariant current = paged.q.field("DvcID").value();
    auto someRows = [](const Dataset& d, const Row& r) {
        return d.storedValue(r, d.field("ClntNm")).toString().endsWith(QLatin1Char('3'));
    };
    paged.q.setControlFilter(someRows);
    all.q.setControlFilter(someRows);
    QVERIFY(!paged.q.readsInPages());
    QCOMPARE(shownRows(paged.q), shownRows(all.q));
    // Without the filter the rows are read in pages again, the current row kept.
    paged.q.moveTo(7);
    const QVariant filtered = paged.q.field("DvcID").value();
    paged.q.setControlFilter(nullptr);
    all.q.setControlFilter(nullptr);
    QVERIFY(paged.q.readsInPages());
    QCOMPARE(paged.q.field("DvcID").value(), filtered);
    QCOMPARE(shownRows(paged.q), shownRows(all.q));
    QVERIFY(paged.q.locate("DvcID", current));
    // A sort by stored fields is the database's; the current row stays current.
    paged.q.moveTo(10);
    const QVariant tenth = paged.q.field("DvcID").value();
    paged.q.setSortFields({{QStringLiteral("ClntNm")}, {QStringLiteral("Dt")}});
    all.q.setSortFields({{QStringLiteral("ClntNm")}, {QStringLiteral("Dt")}, {QStringLiteral("DvcID")}});
    QVERIFY(paged.q.readsInPages());
    QCOMPARE(paged.q.field("DvcID").value(), tenth);
    const QStringList sorted = shownRows(all.q);
    QCOMPARE(shownRows(paged.q), sorted);
}

void TestPagedReading::rowsChangedElsewhereShowWhenRead() {
    TempDatabase tmp;
    addOrders(tmp.raw(), 300);
    Connection db;
    tmp.open(db);
    OrderList list(db, true), all(db, false);
    Dataset& q = list.q;
    q.open();
    all.q.open();
    const QVariant far = all.q.valueAt(250, all.q.field("DvcID"));
    const QVariant gone = all.q.valueAt(251, all.q.field("DvcID"));
    QVERIFY(q.heldRowCount() <= Dataset::PageSize); // the rows at 250 are not read yet
    tmp.raw().exec(QStringLiteral("UPDATE Dvc SET ClntNm = 'Другой' WHERE DvcID = :k"), {{"k", far}});
    tmp.raw().exec(QStringLiteral("DELETE FROM Dvc WHERE DvcID = :k"), {{"k", gone}});
    QCOMPARE(q.displayTextAt(250, q.field("ClntNm")), QStringLiteral("Другой"));
    // A row deleted meanwhile keeps its place, its key alone, until the list is read anew.
    QCOMPARE(q.valueAt(251, q.field("DvcID")), gone);
    QVERIFY(q.valueAt(251, q.field("N")).isNull());
    q.refresh();
    QCOMPARE(q.recordCount(), 299);
}

void TestPagedReading::gridCellThatCannotBeReadStaysEmpty() {
    TempDatabase tmp;
    addOrders(tmp.raw(), 300);
    Connection db;
    tmp.open(db);
    OrderList list(db, true);
    list.q.open();
    DataSource source(&list.q);
    DatasetModel model(&source);
    model.setColumns({{QStringLiteral("ClntNm"), QStringLiteral("Клиент")}});
    QVERIFY(!model.data(model.index(0, 0)).toString().isEmpty());
    QStringList told;
    const core::Subscription listen =
        model.notifier().told.subscribe([&told](const core::Notice& n) { told << n.text; });
    // The rows further down cannot be read any more.
    tmp.raw().exec(QStringLiteral("ALTER TABLE Dvc RENAME TO DvcGone"));
    QVERIFY(model.data(model.index(250, 0)).toString().isEmpty());
    QVERIFY(model.data(model.index(150, 0)).toString().isEmpty());
    QVERIFY(told.isEmpty()); // not while the view draws
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
    QVERIFY(!model.data(model.index(0, 0)).toString().isEmpty()); // rows read stay
    tmp.raw().exec(QStringLiteral("ALTER TABLE DvcGone RENAME TO Dvc"));
    QVERIFY(!model.data(model.index(250, 0)).toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestPagedReading)
#include "test_pagedreading.moc"
