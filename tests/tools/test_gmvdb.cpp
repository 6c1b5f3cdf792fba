/*
 * Runs the gmv-db command-line tool as a child process and checks its exit status, its two
 * outputs, and what it left in the database or the folders. gmvdb() starts the binary at
 * GMVDB_PATH and collects the result. NewDatabase gives a target that is a file in a temporary
 * folder or a new PostgreSQL database, and command() joins a command name, that target and extra
 * options. Some tests call library code directly, such as fillDemoDatabase, PictureCopy and
 * tableChecksum, to compare what the tool produced.
 */
#include "db/connection.h"
#include "db/dberror.h"
#include "db/picturestore.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "pgdatabase.h"
#include "revisionone.h"
#include "tempdatabase.h"
#include "tools/demodata.h"
#include "tools/gmvdb/databasecopy.h"
#include "tools/gmvdb/picturecopy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>
#include <libpq-fe.h>

namespace {

// The result of one gmv-db run; code stays -1 when the run crashed or was not waited out.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// An empty workDir leaves the child in the test's own working directory, as QProcess does.
Result gmvdb(const QStringList& args, const QString& workDir = QString()) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(GMVDB_PATH), args);
    // The wait is two minutes; a run that takes longer returns the default Result with code -1.
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A database for the commands, on the engine of this run: a file in a temporary folder, or a new
// database on the PostgreSQL test server.
class NewDatabase {
public:
    // On the server, fileName is not used; the PgDatabase is dropped when this object goes.
    explicit NewDatabase(const QString& fileName = QStringLiteral("gmv.db")) {
        if (TempDatabase::onServer())
            m_pg = std::make_unique<PgDatabase>();
        else
            m_file = m_dir.filePath(fileName);
    }
    bool onServer() const { return bool(m_pg); }
    // How gmv-db is told the database.
    QStringList args() const {
        // A server target is passed as --pg followed by its connection string; a file target is
        // just its path.
        return m_pg ? QStringList{QStringLiteral("--pg"), m_pg->connection()} : QStringList{m_file};
    }
    QString file() const { return m_file; }
    void open(db::Connection& db) const {
        if (m_pg)
            db.openServer(m_pg->connection());
        else
            db.open(m_file);
    }
    // Lets rows refer to rows that do not exist, as a database kept without references would.
    static void allowBrokenReferences(db::Connection& db) {
        db.exec(db.dialect().isFile() ? QStringLiteral("PRAGMA foreign_keys=OFF")
                                      : QStringLiteral("SET session_replication_role = replica"));
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<PgDatabase> m_pg;
};

// For example, command("demo", target, {"--orders", "5"}) gives demo, the file's path, --orders, 5
// on the file engine.
QStringList command(const QString& name, const NewDatabase& db, const QStringList& more = {}) {
    return QStringList{name} + db.args() + more;
}

void fileOnly() {
    if (TempDatabase::onServer()) QSKIP("a database file's own case");
}

void bothEnginesOnly() {
    if (!TempDatabase::onServer()) QSKIP("runs with the PostgreSQL server");
}

// The first value of the query's result, read as a 64-bit integer.
qint64 count(db::Connection& db, const QString& sql) {
    return db.scalar(sql).toLongLong();
}

// Every row of the demo's tables as text, to compare two fills.
QString dump(db::Connection& db) {
    // Every cell of every table the dialect holds, in schema order, with '|' after each cell, so
    // two equal fills give equal text.
    QString text;
    for (const db::TableDef& t : db::schema::tables()) {
        if (!db::schema::holdsTable(db.dialect(), t)) continue;
        auto q =
            db.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(db.dialect().identifier(t.name)));
        while (q->next())
            for (int i = 0; i < q->columnCount(); ++i)
                text += q->toVariant(i).toString() + QLatin1Char('|');
    }
    return text;
}

} // namespace

// Each private slot is one test. A slot ending in _data gives the rows for the slot of the same
// name, which reads them with QFETCH.
class TestGmvDb : public QObject {
    Q_OBJECT

private slots:
    void createThenCheck() {
        NewDatabase target;
        // create on the new target must succeed before check can read it.
        Result r = gmvdb(command(QStringLiteral("create"), target));
        QCOMPARE(r.code, 0);

        r = gmvdb(command(QStringLiteral("check"), target));
        QCOMPARE(r.code, 0);
        // check prints the version mark and a row count per table; a new database has 6 rows in
        // Sts and none in Dvc.
        QVERIFY2(r.out.contains(QStringLiteral("Версия БД: 20180427")), qPrintable(r.out));
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("\\nSts +6\\n"))));
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("\\nDvc +0\\n"))));
        // Every table without pictures must appear at the start of a line, followed by a space.
        for (const db::TableDef& t : db::schema::tables())
            if (!t.pictures) // counted by book
                QVERIFY2(r.out.contains(QLatin1Char('\n') + t.name + QLatin1Char(' ')), qPrintable(t.name));
        // The three fixed classes with negative keys are listed with their names.
        QVERIFY(r.out.contains(QStringLiteral("ДМ (ClsID -3)")));
        QVERIFY(r.out.contains(QStringLiteral("ДК (ClsID -2)")));
        QVERIFY(r.out.contains(QStringLiteral("Изделия (ClsID -1)")));

        // A second create, or a demo, must not touch the database that is there.
        const QString refused =
            target.onServer() ? QStringLiteral("уже есть таблицы") : QStringLiteral("уже существует");
        // content() captures what a refused command must leave unchanged: the file's bytes, or on
        // the server the count of Sts rows.
        const auto content = [&] {
            if (target.onServer()) {
                db::Connection db;
                target.open(db);
                return QByteArray::number(db.scalar(QStringLiteral("SELECT count(*) FROM Sts")).toLongLong());
            }
            QFile f(target.file());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        // On the file engine, create leaves exactly one file in its folder.
        if (!target.onServer())
            QCOMPARE(QDir(QFileInfo(target.file()).path()).entryList(QDir::Files),
                     QStringList{QStringLiteral("gmv.db")}); // nothing left over
        // Taken before the second create and the demo, and compared after both of them.
        const QByteArray before = content();
        r = gmvdb(command(QStringLiteral("create"), target));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        // demo refuses a target that already holds a database, just as create does.
        r = gmvdb(command(QStringLiteral("demo"), target, {QStringLiteral("--orders"), QStringLiteral("5")}));
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        QCOMPARE(content(), before);
    }

    void demo() {
        NewDatabase target(QStringLiteral("demo.db"));
        const int orders = 120;
        Result r = gmvdb(
            command(QStringLiteral("demo"), target, {QStringLiteral("--orders"), QString::number(orders)}));
        QCOMPARE(r.code, 0);
        r = gmvdb(command(QStringLiteral("check"), target));
        QCOMPARE(r.code, 0);
        // check's line for Dvc shows all 120 orders.
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("\\nDvc +120\\n"))));

        db::Connection db;
        target.open(db);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Dvc")), qint64(orders));
        // At least 20 customers have slf = 0, and exactly one has slf = 1.
        QVERIFY(count(db, QStringLiteral("SELECT count(*) FROM Clnt WHERE slf = 0")) >= 20);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Clnt WHERE slf = 1")), qint64(1));
        // DocCntr is one past the number of orders: 120 orders give 121.
        QCOMPARE(count(db, QStringLiteral("SELECT DocCntr FROM Cfg")), qint64(orders + 1));
        // Every order has its own N.
        QCOMPARE(count(db, QStringLiteral("SELECT count(DISTINCT N) FROM Dvc")), qint64(orders));
        // The first order's N, from its third character on, is '-0001'; its first two characters
        // are not checked.
        QCOMPARE(db.scalar(QStringLiteral("SELECT N FROM Dvc ORDER BY DvcID LIMIT 1")).toString().mid(2),
                 QStringLiteral("-0001"));
        // No order has a time of day: from its 12th character on, Dt's text is '00:00:00' on both
        // engines.
        QCOMPARE(count(db, QStringLiteral(
                               "SELECT count(*) FROM Dvc WHERE substr(CAST(Dt AS TEXT), 12) <> '00:00:00'")),
                 0);
        // The orders spread over at least three distinct values of Dt's first four characters.
        QVERIFY(count(db, QStringLiteral("SELECT count(DISTINCT substr(CAST(Dt AS TEXT), 1, 4)) FROM Dvc")) >=
                3);
        // An order has ODt exactly when LSts is 5 or 6. ODt is never before Dt, and LSts stays
        // between 1 and 6.
        QCOMPARE(
            count(db, QStringLiteral("SELECT count(*) FROM Dvc WHERE (ODt IS NOT NULL) <> (LSts IN (5, 6)) "
                                     "OR ODt < Dt OR LSts NOT BETWEEN 1 AND 6")),
            0);
        // At least one order has no service.
        QVERIFY(count(db, QStringLiteral("SELECT count(*) FROM Dvc WHERE ServTp IS NULL")) > 0);

        // Money entries: never more than one link, and every kind present.
        const QString links = QStringLiteral(
            "(CASE WHEN Dvc IS NULL THEN 0 ELSE 1 END) + (CASE WHEN TMCMv IS NULL THEN 0 ELSE 1 END) + "
            "(CASE WHEN DvcWrk IS NULL THEN 0 ELSE 1 END)");
        // links counts how many of Dvc, TMCMv and DvcWrk are set on a Csh row; no row may have
        // more than one.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Csh WHERE %1 > 1").arg(links)), 0);
        // Each of the four kinds of entry occurs at least once: linked to nothing, or to exactly
        // one of the three.
        for (const QString& kind :
             {links + QStringLiteral(" = 0"), QStringLiteral("Dvc IS NOT NULL"),
              QStringLiteral("TMCMv IS NOT NULL"), QStringLiteral("DvcWrk IS NOT NULL")})
            QVERIFY2(count(db, QStringLiteral("SELECT count(*) FROM Csh WHERE ") + kind) > 0,
                     qPrintable(kind));
        // Every money entry has a nonzero amount.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Csh WHERE Amt IS NULL OR Amt = 0")), 0);

        // Lines refer to rows that exist; one document per order; at most one sketch per order.
        QCOMPARE(count(db, QStringLiteral(
                               "SELECT count(*) FROM TMCMv WHERE TMCDoc NOT IN (SELECT TMCDocID FROM TMCDoc) "
                               "OR TMC NOT IN (SELECT TMCID FROM TMC WHERE IsFld = 0)")),
                 0);
        // A document's N is 'S-' followed by its order's N, and its date equals the order's.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM TMCDoc d JOIN Dvc o ON o.DvcID = d.Dvc "
                                          "WHERE d.N <> 'S-' || o.N OR d.Dt <> o.Dt")),
                 0);
        // No order has more than one document.
        QCOMPARE(
            count(db,
                  QStringLiteral(
                      "SELECT count(*) FROM (SELECT Dvc FROM TMCDoc GROUP BY Dvc HAVING count(*) > 1) AS g")),
            0);
        // Foto summed over an order's work lines is at most 1, and at least one line has Foto = 1.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM (SELECT Dvc FROM DvcWrk GROUP BY Dvc "
                                          "HAVING sum(Foto) > 1) AS g")),
                 0);
        QVERIFY(count(db, QStringLiteral("SELECT count(*) FROM DvcWrk WHERE Foto = 1")) > 0);
        // Work lines refer only to works that are not folders, and every price is positive.
        QCOMPARE(
            count(db, QStringLiteral("SELECT count(*) FROM DvcWrk WHERE Wrk NOT IN (SELECT WrkID FROM Wrk "
                                     "WHERE IsFld = 0) OR Prc <= 0")),
            0);

        // Quantities as the material rules give them: metals weigh their quantity, stones their
        // quantity times the ratio, and the grams in the article are the grams written off less the loss.
        const QString cls = QStringLiteral("(SELECT abs(ClsID) FROM TMC f WHERE f.TMCID = m.UpID)");
        // cls is the absolute ClsID of the parent of a line's material. lines joins each line to
        // its material and filters on cls, with 3 or 2 appended by the caller.
        const QString lines =
            QStringLiteral("FROM TMCMv l JOIN TMC m ON m.TMCID = l.TMC WHERE %1 = ").arg(cls);
        // Lines of both classes, 3 and 2, exist.
        QVERIFY(count(db, QStringLiteral("SELECT count(*) ") + lines + QStringLiteral("3")) > 0);
        QVERIFY(count(db, QStringLiteral("SELECT count(*) ") + lines + QStringLiteral("2")) > 0);
        // For class 3, IBQnt is IQnt and BQnt is Qnt, each rounded to two places within 0.001, and
        // Qnt never exceeds IQnt. CAST to NUMERIC lets round(x, 2) work on PostgreSQL as well as
        // SQLite.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) ") + lines +
                               QStringLiteral(
                                   "3 AND (abs(IBQnt - round(CAST(IQnt AS NUMERIC), 2)) > 0.001 OR "
                                   "abs(BQnt - round(CAST(Qnt AS NUMERIC), 2)) > 0.001 OR Qnt > IQnt)")),
                 0);
        // For class 2, IBQnt is IQnt times the material's Ratio, rounded to two places, and Loss
        // is 0. For example, IQnt 3 with Ratio 0.2 gives IBQnt 0.6.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) ") + lines +
                               QStringLiteral("2 AND (abs(IBQnt - round(CAST(IQnt * m.Ratio AS NUMERIC), 2)) "
                                              "> 0.001 OR Loss <> 0)")),
                 0);
        // InArt never exceeds BQnt less its loss percentage. For example, BQnt 10 with Loss 7.5
        // allows at most round(10 / 1.075, 2) = 9.3, plus 0.001 of slack.
        QCOMPARE(
            count(db, QStringLiteral("SELECT count(*) FROM TMCMv WHERE BQnt IS NOT NULL AND "
                                     "InArt > round(CAST(BQnt / (1 + Loss / 100) AS NUMERIC), 2) + 0.001")),
            0);
    }

    void demoIsDeterministic() {
        TempDatabase a, b, c;
        // Three fresh databases: a and b get the same arguments, while c differs only in the last
        // argument, 8 instead of 7.
        fillDemoDatabase(a.raw(), 40, 7);
        fillDemoDatabase(b.raw(), 40, 7);
        fillDemoDatabase(c.raw(), 40, 8);
        // Equal arguments give identical rows, and changing the last argument changes them.
        QCOMPARE(dump(a.raw()), dump(b.raw()));
        QVERIFY(dump(a.raw()) != dump(c.raw()));
    }

    // The demo hands out its rows' keys itself: they continue each table's autonumber past a key used
    // and deleted before, and the autonumber follows them, so that the next order stored gets the next
    // key. The demo is also recognised by its size.
    void demoKeysContinueTheAutonumber() {
        TempDatabase t;
        db::Connection& db = t.raw();
        const db::Params when = {{QStringLiteral("d"), QDateTime(QDate(2024, 1, 9), QTime(0, 0))}};
        // Storing and deleting one order uses key 1 from the autonumber, so the demo's orders must
        // start at 2.
        db.exec(QStringLiteral("INSERT INTO Dvc (Dt, LSts) VALUES (:d, 1)"), when);
        db.exec(QStringLiteral("DELETE FROM Dvc"));
        fillDemoDatabase(db, 30, 7);
        // 30 orders with keys 2 to 31, without a gap.
        QCOMPARE(count(db, QStringLiteral("SELECT MIN(DvcID) FROM Dvc")), qint64(2));
        QCOMPARE(count(db, QStringLiteral("SELECT MAX(DvcID) - MIN(DvcID) + 1 FROM Dvc")), qint64(30));
        // MAX - MIN + 1 - count is 0 only when the keys are consecutive; for example, keys 5, 6, 7
        // give 7 - 5 + 1 - 3 = 0.
        for (const char* table : {"Clnt", "TMCDoc", "TMCMv", "DvcWrk", "Csh"}) {
            const db::TableDef* def = db::schema::table(QLatin1String(table));
            QCOMPARE(count(db, QStringLiteral("SELECT MAX(%1) - MIN(%1) + 1 - count(*) FROM %2")
                                   .arg(def->key, def->name)),
                     qint64(0));
        }
        const qint64 last = count(db, QStringLiteral("SELECT MAX(DvcID) FROM Dvc"));
        // An insert through the autonumber gets the key right after the demo's last one.
        db.exec(QStringLiteral("INSERT INTO Dvc (Dt, LSts) VALUES (:d, 1)"), when);
        QCOMPARE(count(db, QStringLiteral("SELECT MAX(DvcID) FROM Dvc")), last + 1);
        // The order stored later is dated after the demo's history and does not count.
        db.exec(QStringLiteral("UPDATE Dvc SET Dt = :d WHERE DvcID = :k"),
                {{QStringLiteral("d"), QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
                 {QStringLiteral("k"), last + 1}});
        // The table now holds 31 orders, yet holdsDemo matches 30 and not 31.
        QVERIFY(holdsDemo(db, 30));
        QVERIFY(!holdsDemo(db, 31));
        QVERIFY(holdsAnyDemo(db));
        TempDatabase empty;
        // A new database made from the template holds no demo.
        QVERIFY(!holdsAnyDemo(empty.raw()));
    }

    void errors_data() {
        QTest::addColumn<QString>("content"); // what the file holds; "-" for no file at all
        QTest::addColumn<QString>("message");
        // Each row names a kind of content that errors() builds, and the text check must print to
        // stderr about it.
        QTest::newRow("missing file") << "-"
                                      << "Не удаётся найти файл базы данных";
        QTest::newRow("text file") << "text"
                                   << "не является базой данных";
        QTest::newRow("foreign database") << "foreign"
                                          << "не является базой данных программы";
        // A version mark that is not the program's is reported together with the value found.
        QTest::newRow("wrong version") << "20180318"
                                       << "Неверная версия БД.\nНайдено: \"20180318\"";
        QTest::newRow("no version row") << "norow"
                                        << "Неверная версия БД.\nНайдено: таблица DBInfo пуста";
        QTest::newRow("missing table") << "notable"
                                       << "нет таблиц: Csh.";
        QTest::newRow("missing column") << "nocolumn"
                                        << "в таблице Dvc нет столбца ClntEml";
    }

    void errors() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        // A missing file and a plain text file only exist as cases on the file engine.
        if (TempDatabase::onServer() && (content == QLatin1String("-") || content == QLatin1String("text")))
            QSKIP("a database file's own case");
        NewDatabase target;
        if (content == QLatin1String("text")) {
            QFile f(target.file());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A file that is not a database: a two-line text repeated 100 times.
            f.write(QByteArray("[Data]\nFmt=[YY]-[N]\n").repeated(100));
        } else if (content != QLatin1String("-")) {
            // Every other kind starts from a database: a new file, or the empty server database.
            db::Connection db;
            if (target.onServer())
                target.open(db);
            else
                db.create(target.file());
            if (content == QLatin1String("foreign")) {
                db.exec(QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)"));
            } else {
                // These kinds start from the full schema and break one thing each: the version
                // row, a table, a column, or the mark's value.
                db::schema::createDatabase(db);
                if (content == QLatin1String("norow"))
                    db.exec(QStringLiteral("DELETE FROM DBInfo"));
                else if (content == QLatin1String("notable"))
                    db.exec(QStringLiteral("DROP TABLE Csh"));
                else if (content == QLatin1String("nocolumn"))
                    db.exec(QStringLiteral("ALTER TABLE Dvc DROP COLUMN ClntEml"));
                else
                    db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = :v"), {{QStringLiteral("v"), content}});
            }
        }
        const Result r = gmvdb(command(QStringLiteral("check"), target));
        // A refused database gives a positive exit status, its reason on stderr and nothing on
        // stdout.
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void createWithoutANameMakesNothing() {
        fileOnly();
        QTemporaryDir dir;
        // An empty file name, run inside an empty folder, so any file made by mistake would show.
        const Result r = gmvdb({QStringLiteral("create"), QString()}, dir.path());
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("Не задано имя файла")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // A demo killed halfway leaves no database under the target's name; the next run succeeds.
    void interruptedDemoLeavesNoDatabase() {
        fileOnly();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(QStringLiteral(GMVDB_PATH),
                {QStringLiteral("demo"), path, QStringLiteral("--orders"), QStringLiteral("1000000")});
        QVERIFY(p.waitForStarted());
        // Waits up to 20 s for path + '.part' to hold bytes, then kills the run.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path + QStringLiteral(".part")).size() > 0, 20000);
        p.kill();
        QVERIFY(p.waitForFinished());
        // After the kill, no file exists under the target's own name.
        QVERIFY(!QFile::exists(path));
        QVERIFY(gmvdb({QStringLiteral("check"), path}).err.contains(QStringLiteral("Не удаётся найти файл")));
        // A new demo on the same path succeeds and leaves only demo.db in the folder, so no .part
        // file remains.
        Result r = gmvdb({QStringLiteral("demo"), path, QStringLiteral("--orders"), QStringLiteral("3")});
        QCOMPARE(r.code, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("demo.db")});
        QCOMPARE(gmvdb({QStringLiteral("check"), path}).code, 0);
    }

    // Rows that refer to rows that are gone (a file kept without references) are counted by reference.
    void checkReportsOrphans() {
        NewDatabase target;
        QCOMPARE(gmvdb(command(QStringLiteral("create"), target)).code, 0);
        // A new database's check reports that every row's references are intact.
        QVERIFY(gmvdb(command(QStringLiteral("check"), target))
                    .out.contains(QStringLiteral("все строки ссылаются")));
        {
            // The block closes this connection before gmv-db reads the database.
            db::Connection db;
            target.open(db);
            NewDatabase::allowBrokenReferences(db);
            // Two movement lines point at documents 98 and 99, and one money entry points at order
            // 7; none of these rows exist. check must count 2 under TMCMv.TMCDoc, 1 under Csh.Dvc,
            // and nothing under TMCMv.TMC.
            db.exec(QStringLiteral("INSERT INTO TMCMv (TMCDoc, TMC) VALUES (99, 1), (98, 1)"));
            db.exec(QStringLiteral("INSERT INTO Csh (Dvc, Amt) VALUES (7, 10000)"));
        }
        const Result r = gmvdb(command(QStringLiteral("check"), target));
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("TMCMv.TMCDoc → TMCDoc: 2")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Csh.Dvc → Dvc: 1")), qPrintable(r.out));
        QVERIFY(!r.out.contains(QStringLiteral("TMCMv.TMC → TMC")));
    }

    // A copy made while another connection works on the file holds what was committed.
    void backupWhileInUse() {
        fileOnly();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gmv.db"));
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        QCOMPARE(gmvdb({QStringLiteral("demo"), path, QStringLiteral("--orders"), QStringLiteral("20")}).code,
                 0);
        db::Connection working;
        working.open(path);
        // An open write transaction deletes every Csh row and stays uncommitted while the backup
        // runs.
        working.begin(true);
        working.exec(QStringLiteral("DELETE FROM Csh"));
        Result r = gmvdb({QStringLiteral("backup"), path, copy});
        // Rolled back after the backup, so the source keeps its Csh rows.
        working.rollback();
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Создана резервная копия")), qPrintable(r.out));
        QVERIFY(gmvdb({QStringLiteral("check"), copy})
                    .out.contains(QRegularExpression(QStringLiteral("\\nDvc +20\\n"))));
        db::Connection c;
        c.open(copy);
        // The copy's Csh count equals the source's after the rollback, so the uncommitted delete
        // is not in the copy.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Csh")).toLongLong(),
                 working.scalar(QStringLiteral("SELECT count(*) FROM Csh")).toLongLong());
        // An existing copy is never overwritten.
        r = gmvdb({QStringLiteral("backup"), path, copy});
        // A second backup to the same path is refused with a positive exit status.
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("уже существует")), qPrintable(r.err));
    }

    // The same commands on a PostgreSQL database, and moving a workshop between the engines and back:
    // the same rows, keys, counter and checksums.
    void serverDatabases() {
        bothEnginesOnly();
        PgDatabase pg;
        QVERIFY(pg.ok());
        // The arguments that name this server database to gmv-db.
        const QStringList server{QStringLiteral("--pg"), pg.connection()};
        Result r = gmvdb(QStringList{QStringLiteral("create")} + server);
        QCOMPARE(r.code, 0);
        r = gmvdb(QStringList{QStringLiteral("check")} + server);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\\nSts +6\\n"))), qPrintable(r.out));
        // A second create on a database that already has tables is refused.
        r = gmvdb(QStringList{QStringLiteral("create")} + server);
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("уже есть таблицы")), qPrintable(r.err));

        PgDatabase demo;
        QVERIFY(demo.ok());
        r = gmvdb({QStringLiteral("demo"), QStringLiteral("--pg"), demo.connection(),
                   QStringLiteral("--orders"), QStringLiteral("30")});
        QCOMPARE(r.code, 0);
        r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), demo.connection()});
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\\nDvc +30\\n"))), qPrintable(r.out));
        // The demo on the server reports 30 orders and intact references.
        QVERIFY2(r.out.contains(QStringLiteral("все строки ссылаются")), qPrintable(r.out));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gmv.db"));
        const QString back = dir.filePath(QStringLiteral("back.db"));
        // The file source gets 40 orders; deleting the one with the highest key leaves 39.
        QCOMPARE(gmvdb({QStringLiteral("demo"), file, QStringLiteral("--orders"), QStringLiteral("40")}).code,
                 0);
        {
            db::Connection db;
            db.open(file);
            // A deleted order's key is never given again, in the copy either.
            db.exec(QStringLiteral("DELETE FROM Dvc WHERE DvcID = (SELECT max(DvcID) FROM Dvc)"));
        }
        PgDatabase moved;
        QVERIFY(moved.ok());
        // Copies file to server, and the output must carry the tool's message that the comparison
        // matched.
        r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), moved.connection()});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("совпадают")), qPrintable(r.out));
        // Then copies server back into a new file, back.db.
        r = gmvdb({QStringLiteral("copy"), QStringLiteral("--pg"), moved.connection(), back});
        QCOMPARE(r.code, 0);
        db::Connection a, b, c;
        a.open(file);
        b.openServer(moved.connection());
        c.open(back);
        // All three databases hold 39 orders, DocCntr 41 (40 orders plus one, unchanged by the
        // delete), the same version mark, and the same Csh and TMCMv checksums as the source file.
        for (db::Connection* db : {&a, &b, &c}) {
            QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM Dvc")), qint64(39));
            QCOMPARE(count(*db, QStringLiteral("SELECT DocCntr FROM Cfg")), qint64(41));
            QCOMPARE(db->scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString(),
                     QStringLiteral("20180427"));
            QCOMPARE(tableChecksum(*db, QStringLiteral("Csh")), tableChecksum(a, QStringLiteral("Csh")));
            QCOMPARE(tableChecksum(*db, QStringLiteral("TMCMv")), tableChecksum(a, QStringLiteral("TMCMv")));
        }
        // An autonumbered insert into each copy gets key 41, not 40, because the deleted order's
        // key is skipped.
        b.exec(QStringLiteral("INSERT INTO Dvc (LSts) VALUES (1)"));
        c.exec(QStringLiteral("INSERT INTO Dvc (LSts) VALUES (1)"));
        QCOMPARE(count(b, QStringLiteral("SELECT max(DvcID) FROM Dvc")), qint64(41));
        QCOMPARE(count(c, QStringLiteral("SELECT max(DvcID) FROM Dvc")), qint64(41));
        // A copy into a database that is not empty is refused.
        r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), moved.connection()});
        QVERIFY(r.code > 0);
    }

    // Pictures go with a copy, both ways between the engines: from the folders beside a file into the
    // server's table and back into the folders beside another file, byte for byte; check counts them.
    void copyCarriesPictures() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a/gmv.db"));
        // WrkImg is made beside the file in folder a before create runs.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a/WrkImg"))));
        QCOMPARE(gmvdb({QStringLiteral("create"), file}).code, 0);
        // everyByte holds each byte value from 0 to 255 once, so every value must survive the
        // copies; MatImg 3 is 70000 bytes.
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            everyByte.append(char(b));
        const std::map<QString, std::map<qint64, QByteArray>> pictures = {
            {QStringLiteral("WrkImg"), {{1, everyByte}, {12, QByteArray("\xFF\xD8\xFF sketch")}}},
            {QStringLiteral("MatImg"), {{3, QByteArray(70000, 'm')}}},
        };
        {
            db::Connection db;
            db.open(file);
            for (const auto& [book, rows] : pictures)
                for (const auto& [key, bytes] : rows)
                    db::PictureStore::ofBook(db, book)->write(key, bytes);
        }
        // A stray text file in WrkImg must not be counted: check still reports 2 pictures.
        QFile(dir.filePath(QStringLiteral("a/WrkImg/readme.txt"))).open(QIODevice::WriteOnly);
        Result r = gmvdb({QStringLiteral("check"), file});
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  WrkImg +2 "))), qPrintable(r.out));
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  MatImg +1 "))), qPrintable(r.out));

        PgDatabase moved, again;
        QVERIFY(moved.ok() && again.ok());
        const QString back = dir.filePath(QStringLiteral("b/gmv.db"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("b"))));
        // Three copies in turn: file to server, server to server, and server to a file in folder
        // b. Each copy reports two WrkImg pictures.
        for (const QStringList& args : {QStringList{file, QStringLiteral("--pg"), moved.connection()},
                                        QStringList{QStringLiteral("--pg"), moved.connection(),
                                                    QStringLiteral("--pg"), again.connection()},
                                        QStringList{QStringLiteral("--pg"), again.connection(), back}}) {
            r = gmvdb(QStringList{QStringLiteral("copy")} + args);
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(QStringLiteral("Изображения WrkImg: 2")), qPrintable(r.out));
        }
        r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), moved.connection()});
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\n  MatImg +1 "))), qPrintable(r.out));
        db::Connection server, copy;
        server.openServer(again.connection());
        copy.open(back);
        // Both the last server and the file in b hold exactly the written keys, with the same
        // bytes.
        for (db::Connection* db : {&server, &copy})
            for (const auto& [book, rows] : pictures) {
                auto store = db::PictureStore::ofBook(*db, book);
                QCOMPARE(store->keys().size(), qsizetype(rows.size()));
                for (const auto& [key, bytes] : rows)
                    QVERIFY2(store->read(key) == bytes, qPrintable(book));
            }
        // In a file's folder, each picture is stored as <key>.jpg.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("b/WrkImg"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("1.jpg"), QStringLiteral("12.jpg")}));

        // Two files in one folder share its picture folders.
        r = gmvdb({QStringLiteral("copy"), file, dir.filePath(QStringLiteral("a/same.db"))});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Изображения WrkImg: общая папка")), qPrintable(r.out));
        // A new file whose folders hold another database's pictures is refused before anything is made.
        r = gmvdb({QStringLiteral("copy"), file, dir.filePath(QStringLiteral("b/other.db"))});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("уже есть изображения")), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b/other.db"))));

        // A copy that fails before its file is in place leaves no picture: the staging folders go with it.
        db::Connection source, target;
        source.open(file);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("c"))));
        target.create(dir.filePath(QStringLiteral("c/gmv.db")));
        PictureCopy pictureCopy(source, target);
        pictureCopy.checkTarget(false);
        pictureCopy.copy();
        pictureCopy.verify();
        // After verify the target's store is still empty; discard then leaves folder c with no
        // subfolder.
        QVERIFY(db::PictureStore::ofBook(target, QStringLiteral("WrkImg"))->keys().isEmpty()); // not yet
        pictureCopy.discard();
        QCOMPARE(QDir(dir.filePath(QStringLiteral("c"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A copy that stops halfway leaves a database without its version mark, which check calls not ready.
    void interruptedCopyIsRecognised() {
        bothEnginesOnly();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gmv.db"));
        QCOMPARE(gmvdb({QStringLiteral("demo"), file, QStringLiteral("--orders"), QStringLiteral("10")}).code,
                 0);
        {
            db::Connection db;
            db.open(file);
            // References are off only on this connection, so an entry pointing at a missing order
            // can be written to the file.
            NewDatabase::allowBrokenReferences(db);
            db.exec(QStringLiteral("INSERT INTO Csh (Dvc, Amt) VALUES (999, 1)")); // stops the copy at Csh
        }
        PgDatabase pg;
        QVERIFY(pg.ok());
        Result r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), pg.connection()});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("Csh")), qPrintable(r.err));
        // The server database is left without its version mark, and check calls it not ready.
        r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), pg.connection()});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("не готова")), qPrintable(r.err));
        // Into a file, nothing is left at all.
        r = gmvdb({QStringLiteral("copy"), file, dir.filePath(QStringLiteral("copy.db"))});
        QVERIFY(r.code > 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.db"))));
        // The same copy runs again once the source is put right, replacing the unfinished one.
        {
            db::Connection db;
            db.open(file);
            // With the orphan removed, the same command runs into the unfinished server database
            // and check passes.
            db.exec(QStringLiteral("DELETE FROM Csh WHERE Dvc = 999"));
        }
        r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), pg.connection()});
        QCOMPARE(r.code, 0);
        r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), pg.connection()});
        QCOMPARE(r.code, 0);
        // A database without the mark that holds a table of someone else's is not the program's to replace;
        // nor is a file that is no database.
        {
            db::Connection db;
            db.openServer(pg.connection());
            // With no mark and a table that is not the program's, the copy must refuse rather than
            // replace it.
            db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = NULL"));
            db.exec(QStringLiteral("CREATE TABLE notes (line text)"));
        }
        r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), pg.connection()});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("уже есть таблицы")), qPrintable(r.err));
        const QString text = dir.filePath(QStringLiteral("notes.db"));
        // An empty file at the target's path is not a database, so a copy to that path is refused.
        QVERIFY(QFile(text).open(QIODevice::WriteOnly));
        r = gmvdb({QStringLiteral("copy"), file, text});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("уже существует")), qPrintable(r.err));
    }

    // A server database whose character type does not fold Cyrillic letters is refused for a new
    // database and for a copy, with the command that makes a fitting one.
    void serverDatabaseMustFoldCyrillic() {
        bothEnginesOnly();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gmv.db"));
        QCOMPARE(gmvdb({QStringLiteral("create"), file}).code, 0);
        for (const QStringList& args :
             {QStringList{QStringLiteral("create")}, QStringList{QStringLiteral("copy"), file}}) {
            // A fresh server database with libc's C locale, made anew in each round of the loop.
            PgDatabase pg(QStringLiteral("LOCALE_PROVIDER libc LOCALE 'C'"));
            QVERIFY(pg.ok());
            // The error names LC_CTYPE and the options --locale-provider=icu --icu-locale=und.
            const Result r = gmvdb(args + QStringList{QStringLiteral("--pg"), pg.connection()});
            QVERIFY(r.code > 0);
            QVERIFY2(r.err.contains(QStringLiteral("LC_CTYPE")) &&
                         r.err.contains(QStringLiteral("--locale-provider=icu --icu-locale=und")),
                     qPrintable(r.err));
            db::Connection db;
            db.openServer(pg.connection());
            // The refused command leaves no table in the current schema.
            QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                              "WHERE table_schema = current_schema()")),
                     qint64(0));
        }
    }

    // A text with a NUL character, which a file holds and a server cannot: the copy says where it is.
    void copyToServerNamesANul() {
        bothEnginesOnly();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gmv.db"));
        QCOMPARE(gmvdb({QStringLiteral("create"), file}).code, 0);
        {
            db::Connection db;
            db.open(file);
            // char(0) puts a NUL inside the Adr of customer 41 in the file.
            db.exec(QStringLiteral("INSERT INTO Clnt (ClntID, Nm, Adr, slf) VALUES (41, 'Иванов', 'ул. ' || "
                                   "char(0) || 'Мира', 0)"));
        }
        PgDatabase pg;
        QVERIFY(pg.ok());
        const Result r = gmvdb({QStringLiteral("copy"), file, QStringLiteral("--pg"), pg.connection()});
        QVERIFY(r.code > 0);
        // The error names the table, the row's key, the column and NUL, and does not contain
        // 'unterminated'.
        for (const char* part : {"Clnt", "ClntID = 41", "Adr", "NUL"})
            QVERIFY2(r.err.contains(QLatin1String(part)), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("unterminated")), qPrintable(r.err));
    }

    // gmv-db reads a server's connection string as libpq does: a password after a ";" is refused, the URI
    // form is accepted.
    void serverConnectionStrings() {
        bothEnginesOnly();
        PgDatabase pg;
        QVERIFY(pg.ok());
        // The schema is made directly, so check has a database to read.
        pg.createSchema();
        Result r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"),
                          pg.connection() + QStringLiteral(";password=x")});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("не должно быть пароля")), qPrintable(r.err));
        const QString uri = pg.uri();
        QVERIFY(!uri.isEmpty());
        r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), uri});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Версия БД: 20180427")), qPrintable(r.out));
    }

    // A copy whose final comparison fails (another workstation changed the source while it ran) leaves
    // the server database without its version mark: check calls it not ready, as the program refuses it.
    void failedComparisonLeavesCopyUnfinished() {
        NewDatabase source;
        QCOMPARE(gmvdb(command(QStringLiteral("demo"), source,
                               {QStringLiteral("--orders"), QStringLiteral("300")}))
                     .code,
                 0);
        PgDatabase pg;
        QVERIFY(pg.ok());
        db::Connection writer;
        // The writer uses a second connection to the source while the copy runs.
        source.open(writer);
        QProcess p;
        p.start(QStringLiteral(GMVDB_PATH), QStringList{QStringLiteral("copy")} + source.args() +
                                                QStringList{QStringLiteral("--pg"), pg.connection()});
        QVERIFY(p.waitForStarted());
        // Adds a DvcTp row every 5 ms until the copy ends, so the source changes while it is being
        // copied.
        while (!p.waitForFinished(5))
            writer.exec(QStringLiteral("INSERT INTO DvcTp (DvcTpNm) VALUES ('ещё один')"));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The error names DvcTp, the table the writer changed.
        QVERIFY2(err.contains(QStringLiteral("Копия не совпадает с источником: в таблице DvcTp")),
                 qPrintable(err));
        const Result r = gmvdb({QStringLiteral("check"), QStringLiteral("--pg"), pg.connection()});
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(QStringLiteral("не готова")), qPrintable(r.err));
        db::Connection copy;
        copy.openServer(pg.connection());
        // DBVer in the copy is NULL.
        QVERIFY(copy.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).isNull());
    }

    // A copy killed at any moment leaves a target that the same command simply runs on again: killed
    // among the pictures staged for a new file (none in its picture folders, no file yet), at the first
    // picture in place (the file is there without its version mark, an unfinished copy that the next one
    // replaces with its pictures), or halfway into a server database (no mark either).
    void killedCopyRunsAgain_data() {
        QTest::addColumn<QString>("watched"); // the folder whose first picture cuts the copy off
        QTest::addColumn<bool>("otherFile");  // the book folder holds a file of its own before
        // An empty watched value makes the target a server database instead of a file.
        QTest::newRow("among the staged pictures") << QStringLiteral("WrkImg.part") << false;
        QTest::newRow("at the first picture in place") << QStringLiteral("WrkImg") << false;
        QTest::newRow("at the first picture in place, one by one") << QStringLiteral("WrkImg") << true;
        QTest::newRow("halfway into a server database") << QString() << false;
    }
    void killedCopyRunsAgain() {
        QFETCH(QString, watched);
        QFETCH(bool, otherFile);
        const int pictures = 40;
        NewDatabase source;
        QCOMPARE(gmvdb(command(QStringLiteral("demo"), source,
                               {QStringLiteral("--orders"), QStringLiteral("300")}))
                     .code,
                 0);
        {
            db::Connection db;
            source.open(db);
            for (const QString& book : db::PictureStore::books()) {
                auto store = db::PictureStore::ofBook(db, book);
                // Each book gets 40 pictures of 16000 bytes of the key's byte, followed by the
                // book's name, so every picture differs.
                for (qint64 key = 1; key <= pictures; ++key)
                    store->write(key, QByteArray(16000, char(key)) + book.toLatin1());
            }
        }
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("gmv.db"));
        std::unique_ptr<PgDatabase> server;
        // Only the server row makes a PgDatabase; the other rows copy into gmv.db in dir.
        if (watched.isEmpty()) server = std::make_unique<PgDatabase>();
        const QStringList targetArgs =
            server ? QStringList{QStringLiteral("--pg"), server->connection()} : QStringList{target};
        const QString otherName = dir.filePath(QStringLiteral("WrkImg/readme.txt"));
        // otherFile puts readme.txt in WrkImg beforehand; it must still be there after the copy
        // and its rerun.
        if (otherFile) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("WrkImg"))));
            QVERIFY(QFile(otherName).open(QIODevice::WriteOnly));
        }
        const QStringList args = QStringList{QStringLiteral("copy")} + source.args() + targetArgs;

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the run that gets killed is given this variable; the rerun through gmvdb() does not
        // get it.
        env.insert(QStringLiteral("GMV_TEST_COPY_PAUSE_MS"), QStringLiteral("25"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(GMVDB_PATH), args);
        QVERIFY(p.waitForStarted());
        db::Connection watcher;
        // reached() is true once a .jpg appears in the watched folder, or on the server once Dvc
        // has rows. A query before the tables exist throws, which counts as not yet.
        const auto reached = [&] {
            if (!server) return !QDir(dir.filePath(watched)).entryList({QStringLiteral("*.jpg")}).isEmpty();
            try { // once the orders are in, the copy is halfway
                if (!watcher.isOpen()) watcher.openServer(server->connection());
                return count(watcher, QStringLiteral("SELECT count(*) FROM Dvc")) > 0;
            } catch (const core::DbError&) {
                return false; // no tables yet
            }
        };
        QElapsedTimer waited;
        waited.start();
        // Polls every 200 microseconds for up to 60 s, and stops early if the copy ends on its
        // own.
        while (!reached() && waited.elapsed() < 60000) {
            p.waitForFinished(0); // notes an early end
            if (p.state() != QProcess::Running) break;
            QThread::usleep(200);
        }
        p.kill();
        QVERIFY(p.waitForFinished());
        // A killed run ends with CrashExit; NormalExit would mean the copy finished before it
        // could be cut off.
        QVERIFY2(p.exitStatus() == QProcess::CrashExit, "the copy ended before it could be cut off");
        watcher.close();
        // Killed among the staged pictures: no book folder holds a .jpg and the target file does
        // not exist. Otherwise check calls the target not ready.
        if (watched.endsWith(QLatin1String(".part"))) {
            for (const QString& book : db::PictureStore::books())
                QVERIFY(QDir(dir.filePath(book)).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
            QVERIFY(!QFile::exists(target));
        } else {
            Result r = gmvdb(QStringList{QStringLiteral("check")} + targetArgs);
            QVERIFY(r.code > 0);
            QVERIFY2(r.err.contains(QStringLiteral("не готова")), qPrintable(r.err));
        }

        // The same command runs again and must finish with all 40 WrkImg pictures.
        Result r = gmvdb(args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Изображения WrkImg: %1").arg(pictures)), qPrintable(r.out));
        r = gmvdb(QStringList{QStringLiteral("check")} + targetArgs);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Версия БД: 20180427")), qPrintable(r.out));
        if (!server) {
            // The folder holds only the file and the two book folders, so no staging folder or
            // partial file is left.
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                (QStringList{QStringLiteral("gmv.db"), QStringLiteral("MatImg"), QStringLiteral("WrkImg")}));
            QCOMPARE(QFile::exists(otherName), otherFile);
        }
        db::Connection from, copy;
        source.open(from);
        if (server)
            copy.openServer(server->connection());
        else
            copy.open(target);
        // Dvc's checksum and each book's picture checksum must match the source.
        QCOMPARE(tableChecksum(copy, QStringLiteral("Dvc")), tableChecksum(from, QStringLiteral("Dvc")));
        for (const QString& book : db::PictureStore::books()) {
            auto a = db::PictureStore::ofBook(from, book);
            auto b = db::PictureStore::ofBook(copy, book);
            QCOMPARE(b->keys().size(), pictures);
            QCOMPARE(picturesChecksum(*b), picturesChecksum(*a));
        }
        copy.close();
        // A finished copy is never replaced.
        r = gmvdb(args);
        QVERIFY(r.code > 0);
        QVERIFY2(
            r.err.contains(server ? QStringLiteral("уже есть таблицы") : QStringLiteral("уже существует")),
            qPrintable(r.err));
    }

    // A database of the schema's first revision: check tells its revision, copy wants it upgraded first,
    // upgrade brings it up to date (a file after a copy of it), and a second upgrade has nothing to do.
    void upgradeCommand() {
        RevisionOneDatabase old;
        // The argument form follows the engine this old database is on.
        const QStringList args =
            old.isServer() ? QStringList{QStringLiteral("--pg"), old.path()} : QStringList{old.path()};
        const QString current = QString::number(db::schema::currentRevision());
        Result r = gmvdb(QStringList{QStringLiteral("check")} + args);
        QCOMPARE(r.code, 0);
        // check reports revision 1 and the current revision it would be upgraded to.
        QVERIFY2(
            r.out.contains(QStringLiteral("Ревизия структуры: 1 (программа обновит её до %1").arg(current)),
            qPrintable(r.out));

        NewDatabase copy;
        // copy refuses a database below the current revision with exit status 1.
        r = gmvdb(QStringList{QStringLiteral("copy")} + args + copy.args());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("сначала обновите его командой gmv-db upgrade")),
                 qPrintable(r.err));

        r = gmvdb(QStringList{QStringLiteral("upgrade")} + args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("обновлена с ревизии 1 до ревизии %1.").arg(current)),
                 qPrintable(r.out));
        // Only an upgraded file leaves one copy in Backup beside it; a server database leaves none
        // there.
        const QStringList copies =
            QDir(QDir(old.dir()).filePath(QStringLiteral("Backup"))).entryList(QDir::Files);
        QCOMPARE(copies.size(), old.isServer() ? 0 : 1);
        if (!old.isServer())
            QVERIFY2(r.out.contains(QStringLiteral("Копия базы данных до обновления:")), qPrintable(r.out));

        r = gmvdb(QStringList{QStringLiteral("check")} + args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Ревизия структуры: %1\n").arg(current)), qPrintable(r.out));
        // The revision-1 script's rows include 3 orders.
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("\\nDvc +3\\n"))));

        r = gmvdb(QStringList{QStringLiteral("upgrade")} + args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("обновлять нечего")), qPrintable(r.out));
        // The second upgrade makes no new copy in Backup.
        QCOMPARE(QDir(QDir(old.dir()).filePath(QStringLiteral("Backup"))).entryList(QDir::Files), copies);
    }

    // upgrade refuses, and leaves as it is, a database of a newer revision or of another version mark.
    void upgradeRefusals_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("message");
        // One past the program's current revision.
        const int newer = db::schema::currentRevision() + 1;
        QTest::newRow("newer revision") << QString::fromLatin1(db::schema::Version) << newer
                                        << QStringLiteral("ревизия %1, а программа работает с ревизией %2")
                                               .arg(newer)
                                               .arg(db::schema::currentRevision());
        // The previous version mark, with revision 1.
        QTest::newRow("older version mark") << QString::fromLatin1(db::schema::PreviousVersion) << 1
                                            << QStringLiteral("Неверная версия БД.\nНайдено: \"20180318\"");
    }

    void upgradeRefusals() {
        QFETCH(QString, mark);
        QFETCH(int, revision);
        QFETCH(QString, message);
        RevisionOneDatabase old;
        db::Connection db;
        old.open(db);
        // The mark is set first; a newer revision also needs the revision table and a row for it.
        db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = :v"), {{QStringLiteral("v"), mark}});
        if (revision > 1) {
            db::schema::createRevisionTable(db);
            db::schema::recordRevision(db, revision);
        }
        // Compared after the refused upgrade: no row changed, the stored revision is kept, and no
        // Backup folder is made.
        const QString before = dump(db);
        const QStringList args =
            old.isServer() ? QStringList{QStringLiteral("--pg"), old.path()} : QStringList{old.path()};
        const Result r = gmvdb(QStringList{QStringLiteral("upgrade")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(db::schema::storedRevision(db), revision);
        QCOMPARE(dump(db), before);
        QVERIFY(!QFileInfo::exists(QDir(old.dir()).filePath(QStringLiteral("Backup"))));
    }

    // A slip on the command line is refused with the usage and exit status 2; nothing is made.
    void usage_data() {
        QTest::addColumn<QStringList>("args");
        // Each row is a command line that gmv-db must reject with exit status 2 and its usage on
        // stderr.
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("drop"), QStringLiteral("x.db")};
        QTest::newRow("create without file") << QStringList{QStringLiteral("create")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("create"), QStringLiteral("x.db"), QStringLiteral("--force")};
        QTest::newRow("short option") << QStringList{QStringLiteral("check"), QStringLiteral("-v")};
        QTest::newRow("demo without orders") << QStringList{QStringLiteral("demo"), QStringLiteral("x.db")};
        QTest::newRow("demo with negative orders") << QStringList{
            QStringLiteral("demo"), QStringLiteral("x.db"), QStringLiteral("--orders"), QStringLiteral("-3")};
        QTest::newRow("demo with a word for orders")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.db"), QStringLiteral("--orders"),
                           QStringLiteral("many")};
        QTest::newRow("demo with a word for the seed")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.db"),   QStringLiteral("--orders"),
                           QStringLiteral("3"),    QStringLiteral("--seed"), QStringLiteral("x")};
        QTest::newRow("upgrade of two databases")
            << QStringList{QStringLiteral("upgrade"), QStringLiteral("a.db"), QStringLiteral("b.db")};
        QTest::newRow("backup with an option")
            << QStringList{QStringLiteral("backup"), QStringLiteral("--force"), QStringLiteral("x.db")};
    }

    void usage() {
        QFETCH(QStringList, args);
        fileOnly();
        QTemporaryDir dir;
        // Runs in an empty folder, so any file made by mistake shows up in the last check.
        const Result r = gmvdb(args, dir.path());
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("Использование:\n  gmv-db create")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Asked for help anywhere on the line, gmv-db shows its usage and does nothing else.
    void help_data() {
        QTest::addColumn<QStringList>("args");
        // --help or -h anywhere on the line wins over the command.
        QTest::newRow("alone") << QStringList{QStringLiteral("--help")};
        QTest::newRow("short") << QStringList{QStringLiteral("-h")};
        QTest::newRow("after a command")
            << QStringList{QStringLiteral("create"), QStringLiteral("x.db"), QStringLiteral("--help")};
        QTest::newRow("among the options")
            << QStringList{QStringLiteral("demo"), QStringLiteral("x.db"), QStringLiteral("--help"),
                           QStringLiteral("--orders"), QStringLiteral("5")};
    }

    void help() {
        QFETCH(QStringList, args);
        fileOnly();
        QTemporaryDir dir;
        // Help exits with 0, prints the usage on stdout, prints nothing on stderr, and makes
        // nothing in the folder.
        const Result r = gmvdb(args, dir.path());
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("Использование:\n  gmv-db create")), qPrintable(r.out));
        QVERIFY(r.err.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

// Makes a main that runs TestGmvDb under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestGmvDb)
#include "test_gmvdb.moc"
