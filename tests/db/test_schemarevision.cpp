// The schema's revisions: a database of the first revision brought up to date keeps every row and ends
// up shaped as a new database; a newer revision or another version mark is refused unchanged; a failed
// upgrade leaves the old revision.
#include "data/dm.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "noticeddm.h"
#include "revisionone.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QtTest>

using namespace data;
using namespace db;

namespace {

// Row count and a checksum of the rows (in any order) of each table, over the columns it has now.
using Snapshot = QMap<QString, QPair<qint64, QByteArray>>;

QMap<QString, QStringList> columnsOf(Connection& db) {
    QMap<QString, QStringList> columns;
    auto q = db.select(db.dialect().columnCatalogSql());
    while (q->next())
        columns[q->toText(0).toLower()] << q->toText(1);
    return columns;
}

Snapshot snapshot(Connection& db, const QMap<QString, QStringList>& tables) {
    Snapshot out;
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        QStringList rows;
        auto cursor =
            db.select(QStringLiteral("SELECT %1 FROM %2").arg(t->join(QStringLiteral(", ")), t.key()));
        while (cursor->next()) {
            QStringList values;
            for (int i = 0; i < cursor->columnCount(); ++i) {
                const QVariant v = cursor->isNull(i) ? QVariant() : cursor->toVariant(i);
                values << (v.isNull() ? QStringLiteral("\\N")
                           : v.metaType() == QMetaType::fromType<QByteArray>()
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : v.toString());
            }
            rows << values.join(QLatin1Char('\t'));
        }
        rows.sort();
        out[t.key()] = {rows.size(), QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(),
                                                              QCryptographicHash::Sha256)};
    }
    return out;
}

// The shape of a database as its engine's catalog tells it: every table's columns with their types,
// defaults and null rules, the indexes with their columns, the references and the triggers. Lower-case,
// sorted, one line each.
QStringList shape(Connection& db) {
    QStringList sql;
    if (!db.dialect().isFile()) {
        sql << "SELECT 'column', table_name, column_name, data_type, is_nullable, column_default "
               "FROM information_schema.columns WHERE table_schema = current_schema()"
            << "SELECT 'index', tablename, indexname, indexdef FROM pg_indexes "
               "WHERE schemaname = current_schema()"
            << "SELECT 'reference', conrelid::regclass::text, pg_get_constraintdef(oid) FROM pg_constraint "
               "WHERE contype = 'f' AND connamespace = current_schema()::regnamespace"
            << "SELECT 'trigger', event_object_table, trigger_name, action_statement "
               "FROM information_schema.triggers WHERE trigger_schema = current_schema()";
    } else {
        sql << "SELECT 'column', m.name, c.name, c.type, c.\"notnull\", c.dflt_value, c.pk "
               "FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table'"
            << "SELECT 'index', m.tbl_name, m.name, group_concat(i.name) FROM sqlite_master m, "
               "pragma_index_info(m.name) i WHERE m.type = 'index' GROUP BY m.name"
            << "SELECT 'reference', m.name, f.\"from\", f.\"table\", f.\"to\", f.on_delete "
               "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"
            << "SELECT 'autonumber', m.name, m.sql LIKE '%AUTOINCREMENT%' FROM sqlite_master m "
               "WHERE m.type = 'table'"
            << "SELECT 'trigger', tbl_name, name, sql FROM sqlite_master WHERE type = 'trigger'";
    }
    QStringList lines;
    for (const QString& s : sql) {
        auto q = db.select(s);
        while (q->next()) {
            QStringList values;
            for (int i = 0; i < q->columnCount(); ++i)
                values << (q->isNull(i) ? QStringLiteral("null") : q->toText(i).toLower());
            lines << values.join(QLatin1Char('|'));
        }
    }
    lines.sort();
    return lines;
}

QStringList upgradeCopies(const QString& dir) {
    return QDir(QDir(dir).filePath(QStringLiteral("Backup"))).entryList(QDir::Files);
}

} // namespace

class TestSchemaRevision : public QObject {
    Q_OBJECT
private slots:
    void connectUpgradesKeepingEveryRow();
    void upgradedDatabaseIsShapedAsANewOne();
    void refusedDatabaseIsLeftAsItIs_data();
    void refusedDatabaseIsLeftAsItIs();
    void failedUpgradeKeepsTheOldRevision();
};

// The program's start brings a database of revision 1 up to date: every row of every table stays as it
// was, and a database file is copied first (the copy is the old database, rows and revision).
void TestSchemaRevision::connectUpgradesKeepingEveryRow() {
    RevisionOneDatabase old;
    QMap<QString, QStringList> tables;
    Snapshot before;
    {
        Connection db;
        old.open(db);
        QCOMPARE(schema::storedRevision(db), 1);
        tables = columnsOf(db);
        before = snapshot(db, tables);
    }
    // Every table of the program holds rows (and the pictures' table on a server), so that a step that
    // loses them is seen; the engine's own tables (SQLite's autonumbers) are compared as well.
    QStringList expected;
    for (const TableDef& t : db::schema::tables())
        if (!t.pictures || old.isServer()) expected << t.name.toLower();
    for (const QString& t : expected)
        QVERIFY2(before.value(t).first > 0, qPrintable(t));

    {
        NoticedDM dm(old.path(), old.kind());
        QVERIFY(dm.ConnectDB());
        QCOMPARE(dm.orderList.qrLst.recordCount(), 3);
        // The text index was filled with the orders already there.
        OrderListFilters byPhone;
        byPhone.byText = true;
        byPhone.textField = OrderListFilters::TextField::Phone;
        byPhone.text = QStringLiteral("916 555");
        dm.orderList.applyFilters(byPhone);
        QCOMPARE(dm.orderList.qrLst.recordCount(), 1);
        QCOMPARE(dm.orderList.qrLst.field(QStringLiteral("ClntNm")).asString(),
                 QStringLiteral("Иванова Мария Петровна"));
    }
    Connection db;
    old.open(db);
    QCOMPARE(schema::storedRevision(db), schema::currentRevision());
    QCOMPARE(snapshot(db, tables), before);

    const QStringList copies = upgradeCopies(old.dir());
    if (old.isServer()) {
        QVERIFY(copies.isEmpty());
    } else {
        QCOMPARE(copies.size(), 1);
        QVERIFY2(copies[0].startsWith(QStringLiteral("gmv-rev1-")), qPrintable(copies[0]));
        Connection copy;
        copy.open(QDir(old.dir()).filePath(QStringLiteral("Backup/") + copies[0]));
        QCOMPARE(schema::storedRevision(copy), 1);
        QCOMPARE(snapshot(copy, tables), before);
    }

    // Up to date, it is left alone: no step, no second copy.
    const db::schema::UpgradeOutcome again = db::schema::upgradeSchema(db);
    QVERIFY(!again.upgraded());
    QVERIFY(again.backup.isEmpty());
    QCOMPARE(upgradeCopies(old.dir()), copies);
}

// A database brought up from revision 1 has the tables, columns, indexes and references a new database
// gets: a schema change made for new databases without its upgrade step (or the other way round) shows
// here.
void TestSchemaRevision::upgradedDatabaseIsShapedAsANewOne() {
    RevisionOneDatabase old;
    Connection upgraded;
    old.open(upgraded);
    QCOMPARE(schema::upgradeSchema(upgraded).to, schema::currentRevision());
    TempDatabase made;
    const QStringList expected = shape(made.raw());
    const QStringList found = shape(upgraded);
    for (const QString& line : expected)
        QVERIFY2(found.contains(line), qPrintable("missing after the upgrade: " + line));
    for (const QString& line : found)
        QVERIFY2(expected.contains(line), qPrintable("not in a new database: " + line));
}

// A database of a revision newer than the program knows, or of a version mark the program does not
// accept, is refused at start and left exactly as it was: no step, no copy.
void TestSchemaRevision::refusedDatabaseIsLeftAsItIs_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("revision"); // 1: no revision recorded
    QTest::addColumn<QStringList>("message");
    const int newer = db::schema::currentRevision() + 1;
    QTest::newRow("newer revision") << QString::fromLatin1(db::schema::Version) << newer
                                    << QStringList{
                                           QStringLiteral("ревизия %1").arg(newer),
                                           QStringLiteral("ревизией %1").arg(db::schema::currentRevision())};
    QTest::newRow("older version mark, first revision")
        << QString::fromLatin1(db::schema::PreviousVersion) << 1 << QStringList{"Неверная версия БД."};
    QTest::newRow("older version mark, newer revision")
        << QString::fromLatin1(db::schema::PreviousVersion) << newer << QStringList{"Неверная версия БД."};
}

void TestSchemaRevision::refusedDatabaseIsLeftAsItIs() {
    QFETCH(QString, mark);
    QFETCH(int, revision);
    QFETCH(QStringList, message);
    RevisionOneDatabase old;
    QMap<QString, QStringList> tables;
    Snapshot before;
    {
        Connection db;
        old.open(db);
        db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = :v"), {{QStringLiteral("v"), mark}});
        if (revision > 1) {
            db::schema::createRevisionTable(db);
            db::schema::recordRevision(db, revision);
        }
        tables = columnsOf(db);
        before = snapshot(db, tables);
    }
    ScriptedDialogs dialogs;
    {
        NoticedDM dm(dialogs, old.path(), old.kind());
        QVERIFY(!dm.ConnectDB());
    }
    QCOMPARE(dialogs.count(), 1);
    for (const QString& part : message)
        QVERIFY2(dialogs.texts()[0].contains(part), qPrintable(dialogs.texts()[0]));
    Connection db;
    old.open(db);
    QCOMPARE(schema::storedRevision(db), revision);
    QCOMPARE(columnsOf(db), tables);
    QCOMPARE(snapshot(db, tables), before);
    QVERIFY(upgradeCopies(old.dir()).isEmpty());
}

// A step that fails halfway takes back everything the upgrade did, the steps before it included; the
// copy of a database file taken first is there.
void TestSchemaRevision::failedUpgradeKeepsTheOldRevision() {
    RevisionOneDatabase old;
    Connection db;
    old.open(db);
    const QMap<QString, QStringList> tables = columnsOf(db);
    const Snapshot before = snapshot(db, tables);

    std::vector<db::schema::UpgradeStep> steps = db::schema::upgradeSteps();
    steps.push_back({QStringLiteral("сломанный шаг"), [](Connection& c) {
                         c.exec(QStringLiteral("CREATE INDEX ix_Brnd_Nm ON Brnd(BrndNm)"));
                         c.exec(QStringLiteral("INSERT INTO Brnd (BrndNm) VALUES ('лишний')"));
                         c.exec(QStringLiteral("UPDATE Dvc SET N = NULL"));
                         c.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
                     }});
    const int failing = int(steps.size()) + 1;
    try {
        db::schema::upgradeSchema(db, steps);
        QFAIL("the upgrade went through");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("до %1 (сломанный шаг)").arg(failing)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("осталась в ревизии 1")), qPrintable(e.message()));
    }
    QCOMPARE(schema::storedRevision(db), 1);
    QCOMPARE(columnsOf(db), tables);
    QCOMPARE(snapshot(db, tables), before);
    QVERIFY(!db.dialect().hasTable(db, QStringLiteral("DBRev")));
    QVERIFY(!shape(db).join('\n').contains(QStringLiteral("ix_brnd_nm")));
    QCOMPARE(upgradeCopies(old.dir()).size(), old.isServer() ? 0 : 1);
}

QTEST_MAIN(TestSchemaRevision)
#include "test_schemarevision.moc"
