// The data layer and the data module on a PostgreSQL server: the same tables, values, rules and
// messages as on an SQLite file. The server is the throwaway one scripts/test.sh starts.
#include "data/datetimeformat.h"
#include "data/dm.h"
#include "data/hzdatasets.h"
#include "data/schema.h"
#include "pgdatabase.h"
#include "scripteddialogs.h"
#include "seedrows.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>
#include <algorithm>

using namespace data;

class TestPostgres : public QObject {
    Q_OBJECT
private slots:
    void connectsAndOpensEverything();
    void refusedConnections_data();
    void refusedConnections();
    void valuesRoundTrip();
    void keysFollowExplicitOnes();
    void numbersAreDrawnInTurn();
    void filtersFoldCyrillic_data();
    void filtersFoldCyrillic();
    void deletingAnOrderTakesItsRows();
    void referenceInUseCannotBeDeleted();
    void twoWorkstationsEditOneOrder();
    void workstationsDrawingAtOnceNeverShareANumber();
    void serverGoneWhileSaving();

private:
    QTemporaryFile m_passFile;
};

void TestPostgres::connectsAndOpensEverything() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    ScriptedDialogs dialogs;
    TDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(dm.DB.isServer());
    for (Dataset* ds : std::initializer_list<Dataset*>{&dm.tbSelf, &dm.tbClnt, &dm.tbDvcTp, &dm.tbBrnd,
                                                       &dm.tbUnt, &dm.tbTMC, &dm.tbWrk, &dm.tbSts, &dm.qrLst,
                                                       &dm.qrDBInfo, &dm.tbServTp, &dm.tbCfg})
        QVERIFY2(ds->isActive(), qPrintable(ds->name()));
    QCOMPARE(dm.tbSelf.recordCount(), 1);
    QCOMPARE(dm.tbSelf.field("Nm").asString(), QStringLiteral("Ювелирная мастерская"));
    QCOMPARE(dm.tbTMC.recordCount(), 3);
    QCOMPARE(dm.tbSts.recordCount(), 6);
    QCOMPARE(dm.qrDBInfo.field("DBVer").asString(), QStringLiteral("20180427"));
}

// Each refusal is one message with the server's own text; a password never stands in the string.
void TestPostgres::refusedConnections_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("password in the string") << " password=secret"
                                            << "не должно быть пароля";
    QTest::newRow("no such database") << " dbname=gmv_no_such_database"
                                      << "gmv_no_such_database";
    QTest::newRow("no such role") << " user=gmv_no_such_role"
                                  << "gmv_no_such_role";
    QTest::newRow("server down") << " port=1"
                                 << "";
    QTest::newRow("authentication failed") << "password"
                                           << "password authentication failed";
    QTest::newRow("not a gmv database") << "empty"
                                        << "does not exist";
    QTest::newRow("another version") << "version"
                                     << "Неверная версия БД.";
}

void TestPostgres::refusedConnections() {
    QFETCH(QString, change);
    QFETCH(QString, text);
    PgDatabase pg;
    QVERIFY(pg.ok());
    QString target = pg.connection();
    if (change == "version") {
        pg.createSchema();
        Connection db;
        db.openServer(pg.connection());
        db.exec("UPDATE DBInfo SET DBVer = '20180318'");
    } else if (change == "password") {
        pg.createSchema();
        Connection db;
        db.openServer(pg.connection());
        db.exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'gmv_password_role') THEN "
                "CREATE ROLE gmv_password_role LOGIN PASSWORD 'right'; END IF; END $$");
        // The password comes from libpq's password file, as on a workstation; this one holds a wrong one.
        m_passFile.setFileTemplate(QDir::tempPath() + "/pgpass-XXXXXX");
        QVERIFY(m_passFile.open());
        m_passFile.write("*:*:*:gmv_password_role:wrong\n");
        m_passFile.flush();
        QFile::setPermissions(m_passFile.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", m_passFile.fileName().toLocal8Bit());
        target += " user=gmv_password_role";
    } else if (change == "empty") {
        Connection db;
        db.openServer(pg.connection());
        db.exec("CREATE TABLE Clnt (x INTEGER)");
    } else {
        pg.createSchema();
        target += change;
    }
    ScriptedDialogs dialogs;
    {
        TDM dm(target, DatabaseKind::Server);
        dm.DB.setOptions({.busyTimeoutMs = 200});
        QVERIFY(!dm.ConnectDB());
        QVERIFY(!dm.isConnected());
    }
    qunsetenv("PGPASSFILE");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].contains(text, Qt::CaseInsensitive), qPrintable(dialogs.texts()[0]));
}

// Dates, money, texts, yes/no and blobs come back as they went in.
void TestPostgres::valuesRoundTrip() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    TDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.qrLst.insert();
    dm.qrLst.field("Dt").setValue(makeDateTime(QDate(2019, 9, 13)));
    dm.qrLst.field("LSts").setValue(1);
    dm.qrLst.field("ClntNm").setValue(QStringLiteral("Иванов Иван, «кольцо» 'с' \\камнем"));
    dm.qrLst.post();
    const int order = dm.qrLst.field("DvcID").asInteger();
    QVERIFY(order > 0);
    dm.qrDvc_Csh.open();
    dm.qrDvc_Csh.append();
    dm.qrDvc_Csh.field("Dvc").setValue(order);
    dm.qrDvc_Csh.field("Dt").setValue(makeDateTime(QDate(2019, 9, 14), QTime(10, 30, 15)));
    dm.qrDvc_Csh.field("Amt").setValue(QVariant::fromValue(Currency::fromRaw(-25'050'001)));
    dm.qrDvc_Csh.post();
    dm.qrDBInfo.edit();
    dm.qrDBInfo.field("UChk").setValue(QByteArray("\x00\x01\xff'", 4));
    dm.qrDBInfo.post();

    TDM other(pg.connection(), DatabaseKind::Server);
    QVERIFY(other.ConnectDB());
    QVERIFY(other.qrLst.locate("DvcID", order));
    QCOMPARE(other.qrLst.field("ClntNm").asString(), QStringLiteral("Иванов Иван, «кольцо» 'с' \\камнем"));
    QCOMPARE(other.qrLst.field("Dt").asDateTime(), makeDateTime(QDate(2019, 9, 13)));
    other.qrDvc_Csh.open();
    QCOMPARE(other.qrDvc_Csh.recordCount(), 1);
    QCOMPARE(other.qrDvc_Csh.field("Amt").asCurrency(), Currency::fromRaw(-25'050'001));
    QCOMPARE(other.qrDvc_Csh.field("Dt").asDateTime(), makeDateTime(QDate(2019, 9, 14), QTime(10, 30, 15)));
    QCOMPARE(other.qrDvc_Csh.field("clcLnk").asString().isEmpty(), false);
    QCOMPARE(other.qrDBInfo.field("UChk").value().toByteArray(), QByteArray("\x00\x01\xff'", 4));
}

// A key written explicitly moves the numbering past it; keys are never handed out twice.
void TestPostgres::keysFollowExplicitOnes() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    Connection db;
    db.openServer(pg.connection());
    db.exec("INSERT INTO Brnd (BrndID, BrndNm) VALUES (10, 'Десять')");
    THZTable brands(&db, "tbBrnd", "Brnd");
    brands.open();
    brands.append();
    brands.field("BrndNm").setValue("Новая");
    brands.post();
    QCOMPARE(brands.field("BrndID").asInteger(), 11);
    brands.remove();
    brands.append();
    brands.field("BrndNm").setValue("Ещё одна");
    brands.post();
    QCOMPARE(brands.field("BrndID").asInteger(), 12);
}

// Numbers drawn by two workstations in turn continue one sequence; none is given twice.
void TestPostgres::numbersAreDrawnInTurn() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    TDM a(pg.connection(), DatabaseKind::Server), b(pg.connection(), DatabaseKind::Server);
    QVERIFY(a.ConnectDB() && b.ConnectDB());
    QStringList numbers;
    for (int i = 0; i < 6; ++i) {
        TDM& dm = i % 2 ? b : a;
        dm.qrLst.insert();
        dm.qrLst.field("Dt").setValue(todayDateTime());
        dm.qrLst.field("LSts").setValue(1);
        dm.qrLst.post();
        numbers << dm.qrLst.field("N").asString();
    }
    const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
    QCOMPARE(numbers, (QStringList{yy + "-0001", yy + "-0002", yy + "-0003", yy + "-0004", yy + "-0005",
                                   yy + "-0006"}));
    // The other workstation's new orders show on the next refresh.
    a.qrLst.close();
    a.qrLst.open();
    QCOMPARE(a.qrLst.recordCount(), 6);
}

void TestPostgres::filtersFoldCyrillic_data() {
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("found");
    QTest::newRow("lower finds upper") << "pClntNm"
                                       << "%иван%" << 2;
    QTest::newRow("upper finds lower") << "pClntNm"
                                       << "%ПЕТР%" << 1;
    QTest::newRow("underscore one letter") << "pClntNm"
                                           << "_ванов%" << 1;
    QTest::newRow("backslash is a letter") << "pClntNm"
                                           << "%\\%" << 1;
    QTest::newRow("phone") << "pClntTel"
                           << "%916%" << 1;
    QTest::newRow("service key") << "pServTp"
                                 << "2" << 1;
    QTest::newRow("no service matches nothing") << "pServTp"
                                                << "" << 0;
}

void TestPostgres::filtersFoldCyrillic() {
    QFETCH(QString, param);
    QFETCH(QString, pattern);
    QFETCH(int, found);
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        seedServices(db);
        db.exec("INSERT INTO Dvc (N, Dt, ClntNm, ClntTel, ServTp, LSts) VALUES "
                "('1', '2019-09-13 00:00:00', 'Иванов', '+7 916 000', 2, 1), "
                "('2', '2019-09-14 00:00:00', 'петров', NULL, NULL, 1), "
                "('3', '2019-09-15 00:00:00', 'Сидор Иванович \\', NULL, 1, 1)");
    }
    TDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.qrLst.close();
    dm.qrLst.setParam(param, pattern);
    dm.qrLst.open();
    QCOMPARE(dm.qrLst.recordCount(), found);
    // The period filter compares dates.
    dm.qrLst.close();
    dm.qrLst.setParam(param, "%");
    dm.qrLst.setParam("pFDt", makeDateTime(QDate(2019, 9, 14)));
    dm.qrLst.setParam("pLDt", makeDateTime(QDate(2019, 9, 14)));
    dm.qrLst.open();
    QCOMPARE(dm.qrLst.recordCount(), 1);
}

void TestPostgres::deletingAnOrderTakesItsRows() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    Connection db;
    db.openServer(pg.connection());
    seedOrder(db);
    seedWork(db);
    db.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
    db.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC) VALUES (1, 1, (SELECT min(TMCID) FROM TMC))");
    db.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto) VALUES (1, 1, 1, 0)");
    db.exec("INSERT INTO Csh (Dvc, TMCMv, DvcWrk, Amt) VALUES (1, NULL, NULL, 1), (NULL, 1, NULL, 2), "
            "(NULL, NULL, 1, 3), (NULL, NULL, NULL, 4)");
    TDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.qrLst.remove();
    for (const char* table : {"Dvc", "TMCDoc", "TMCMv", "DvcWrk"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0);
    QCOMPARE(db.scalar("SELECT sum(Amt) FROM Csh").toInt(), 4);
}

void TestPostgres::referenceInUseCannotBeDeleted() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        seedServices(db);
        seedOrder(db);
        db.exec("UPDATE Dvc SET ServTp = 2");
    }
    ScriptedDialogs dialogs;
    TDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.tbServTp.locate("ServTpID", 2));
    dm.tbServTp.remove();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rtbServTp: "),
             qPrintable(dialogs.texts()[0]));
    QVERIFY2(dialogs.texts()[0].contains("foreign key", Qt::CaseInsensitive), qPrintable(dialogs.texts()[0]));
    QVERIFY(dm.tbServTp.locate("ServTpID", 2));
}

// The second of two workstations saving the same order's customer is refused and re-reads.
void TestPostgres::twoWorkstationsEditOneOrder() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        seedOrder(db);
    }
    ScriptedDialogs dialogs;
    TDM first(pg.connection(), DatabaseKind::Server), second(pg.connection(), DatabaseKind::Server);
    QVERIFY(first.ConnectDB() && second.ConnectDB());
    first.qrLst.edit();
    first.qrLst.field("ClntNm").setValue("Иванов");
    second.qrLst.edit();
    second.qrLst.field("ClntNm").setValue("Петров");
    first.qrLst.post();
    QCOMPARE(dialogs.count(), 0);
    second.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "));
    QCOMPARE(second.qrLst.field("ClntNm").asString(), QStringLiteral("Иванов"));
    QCOMPARE(second.qrLst.field("N").asString(), QStringLiteral("19-0001"));
}

// Three workstations drawing receipt numbers at the same time get distinct numbers without gaps.
void TestPostgres::workstationsDrawingAtOnceNeverShareANumber() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        db.exec("UPDATE Cfg SET Data = :d", {{"d", "[AutoNum]\r\nFmt=[N]\r\nNumCharCnt=0\r\n"}});
    }
    const int perProcess = 100;
    QProcess processes[3];
    for (QProcess& p : processes)
        p.start(QStringLiteral(DRAW_NUMBERS_PATH), {"--pg", pg.connection(), QString::number(perProcess)});
    QSet<int> all;
    int drawn = 0;
    for (QProcess& p : processes) {
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        for (const QString& n :
             QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            all.insert(n.toInt());
            ++drawn;
        }
    }
    QCOMPARE(drawn, 3 * perProcess);
    QCOMPARE(all.size(), 3 * perProcess);
    QCOMPARE(*std::min_element(all.begin(), all.end()), 1);
    QCOMPARE(*std::max_element(all.begin(), all.end()), 3 * perProcess);
    Connection db;
    db.openServer(pg.connection());
    QCOMPARE(db.scalar("SELECT DocCntr FROM Cfg").toInt(), 3 * perProcess + 1);
}

namespace {

// A server of the test's own that it can stop and start again.
class OwnServer {
public:
    OwnServer() {
        m_env.insert("GMV_PG_DIR",
                     QStringLiteral(BUILD_DIR "/pg-own-%1").arg(QCoreApplication::applicationPid()));
        m_env.insert("GMV_PG_PORT", QString::number(56000 + QCoreApplication::applicationPid() % 1000));
        m_connection = run("start").trimmed();
    }
    ~OwnServer() { run("stop"); }
    QString connection() const { return m_connection; }
    bool halt() { return run("halt", true) == "ok"; }
    bool resume() { return run("resume", true) == "ok"; }

private:
    QString run(const char* command, bool status = false) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("bash", {QStringLiteral(PG_SERVER_SCRIPT), QString::fromLatin1(command)});
        if (!p.waitForFinished(120000)) return QString();
        if (status)
            return p.exitCode() == 0 ? QStringLiteral("ok") : QString::fromUtf8(p.readAllStandardError());
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QString m_connection;
};

} // namespace

// The server going down in the middle of the work: the save is refused with the message, nothing stored
// changes, and once the server is back the program works on without a restart.
void TestPostgres::serverGoneWhileSaving() {
    OwnServer server;
    QVERIFY2(!server.connection().isEmpty(), "the test's own PostgreSQL server did not start");
    {
        Connection db;
        db.openServer(server.connection());
        schema::createDatabase(db);
    }
    ScriptedDialogs dialogs;
    TDM dm(server.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QVERIFY(server.halt());
    dm.qrLst.insert();
    dm.qrLst.field("Dt").setValue(todayDateTime());
    dm.qrLst.field("LSts").setValue(1);
    dm.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "),
             qPrintable(dialogs.texts()[0]));
    QCOMPARE(dm.qrLst.state(), DatasetState::Browse);
    QVERIFY(dm.isConnected());

    QVERIFY(server.resume());
    dm.qrLst.close();
    dm.qrLst.open();
    QCOMPARE(dm.qrLst.recordCount(), 0); // nothing of the refused save was stored
    dm.qrLst.insert();
    dm.qrLst.field("Dt").setValue(todayDateTime());
    dm.qrLst.field("LSts").setValue(1);
    dm.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    Connection check;
    check.openServer(server.connection());
    QCOMPARE(check.scalar("SELECT count(*) FROM Dvc").toInt(), 1);
    QVERIFY(!check.scalar("SELECT N FROM Dvc").toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestPostgres)
#include "test_postgres.moc"
