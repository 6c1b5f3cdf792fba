// The data layer and the data module on a PostgreSQL server: the same tables, values, rules and
// messages as on an SQLite file. The server is the throwaway one scripts/test.sh starts.
#include "data/dm.h"
#include "db/datasetmodel.h"
#include "db/hzdatasets.h"
#include "db/longerstatementlimit.h"
#include "db/schema.h"
#include "freezablerelay.h"
#include "noticeddm.h"
#include "pgdatabase.h"
#include "rules/datetimeformat.h"
#include "scripteddialogs.h"
#include "seedrows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace data;
using namespace db;
using namespace rules;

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
    void connectsThroughAUri();
    void silentServerGivesUp();
    void statementOnACutNetworkFails();
    void frozenServerWhileSaving();
    void frozenServerAtEachKindOfStatement_data();
    void frozenServerAtEachKindOfStatement();
    void frozenServerWhileConnecting();
    void rowLockHeldElsewhere_data();
    void rowLockHeldElsewhere();
    void frozenWorkstationFreesItsLocks();
    void windowsWaitFifteenSeconds();
    void killedWhileAnotherHoldsTheCounter();
    void caseFoldingOfTheDatabase_data();
    void caseFoldingOfTheDatabase();

private:
    QTemporaryFile m_passFile;
};

void TestPostgres::connectsAndOpensEverything() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(dm.DB.dialect().keepsPicturesInTable());
    for (Dataset* ds : std::initializer_list<Dataset*>{
             &dm.books.tbSelf, &dm.books.tbClnt, &dm.books.tbDvcTp, &dm.books.tbBrnd, &dm.books.tbUnt,
             &dm.books.tbTMC, &dm.books.tbWrk, &dm.books.tbSts, &dm.orderList.qrLst, &dm.config.qrDBInfo,
             &dm.books.tbServTp, &dm.config.tbCfg})
        QVERIFY2(ds->isActive(), qPrintable(ds->name()));
    QCOMPARE(dm.books.tbSelf.recordCount(), 1);
    QCOMPARE(dm.books.tbSelf.field("Nm").asString(), QStringLiteral("Ювелирная мастерская"));
    QCOMPARE(dm.books.tbTMC.recordCount(), 3);
    QCOMPARE(dm.books.tbSts.recordCount(), 6);
    QCOMPARE(dm.config.qrDBInfo.field("DBVer").asString(), QStringLiteral("20180427"));
}

// Each refusal is one message with the server's own text; a password never stands in the string.
void TestPostgres::refusedConnections_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("password in the string") << " password=secret"
                                            << "не должно быть пароля";
    QTest::newRow("password after a semicolon") << ";password=secret"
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
                                        << "не является базой данных программы";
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
        NoticedDM dm(dialogs, target, DatabaseKind::Server);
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
    NoticedDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(makeDateTime(QDate(2019, 9, 13)));
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("ClntNm").setValue(QStringLiteral("Иванов Иван, «кольцо» 'с' \\камнем"));
    dm.orderList.qrLst.post();
    const int order = dm.orderList.qrLst.field("DvcID").asInteger();
    QVERIFY(order > 0);
    dm.order.qrDvc_Csh.open();
    dm.order.qrDvc_Csh.append();
    dm.order.qrDvc_Csh.field("Dvc").setValue(order);
    dm.order.qrDvc_Csh.field("Dt").setValue(makeDateTime(QDate(2019, 9, 14), QTime(10, 30, 15)));
    dm.order.qrDvc_Csh.field("Amt").setValue(QVariant::fromValue(Currency::fromRaw(-25'050'001)));
    dm.order.qrDvc_Csh.post();
    dm.config.qrDBInfo.edit();
    dm.config.qrDBInfo.field("UChk").setValue(QByteArray("\x00\x01\xff'", 4));
    dm.config.qrDBInfo.post();

    NoticedDM other(pg.connection(), DatabaseKind::Server);
    QVERIFY(other.ConnectDB());
    QVERIFY(other.orderList.qrLst.locate("DvcID", order));
    QCOMPARE(other.orderList.qrLst.field("ClntNm").asString(),
             QStringLiteral("Иванов Иван, «кольцо» 'с' \\камнем"));
    QCOMPARE(other.orderList.qrLst.field("Dt").asDateTime(), makeDateTime(QDate(2019, 9, 13)));
    other.order.qrDvc_Csh.open();
    QCOMPARE(other.order.qrDvc_Csh.recordCount(), 1);
    QCOMPARE(other.order.qrDvc_Csh.field("Amt").asCurrency(), Currency::fromRaw(-25'050'001));
    QCOMPARE(other.order.qrDvc_Csh.field("Dt").asDateTime(),
             makeDateTime(QDate(2019, 9, 14), QTime(10, 30, 15)));
    QCOMPARE(other.order.qrDvc_Csh.field("clcLnk").asString().isEmpty(), false);
    QCOMPARE(other.config.qrDBInfo.field("UChk").value().toByteArray(), QByteArray("\x00\x01\xff'", 4));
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
    NoticedDM a(pg.connection(), DatabaseKind::Server), b(pg.connection(), DatabaseKind::Server);
    QVERIFY(a.ConnectDB() && b.ConnectDB());
    QStringList numbers;
    for (int i = 0; i < 6; ++i) {
        TDM& dm = i % 2 ? b : a;
        dm.orderList.qrLst.insert();
        dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
        dm.orderList.qrLst.field("LSts").setValue(1);
        dm.orderList.qrLst.post();
        numbers << dm.orderList.qrLst.field("N").asString();
    }
    const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
    QCOMPARE(numbers, (QStringList{yy + "-0001", yy + "-0002", yy + "-0003", yy + "-0004", yy + "-0005",
                                   yy + "-0006"}));
    // The other workstation's new orders show on the next refresh.
    a.orderList.qrLst.close();
    a.orderList.qrLst.open();
    QCOMPARE(a.orderList.qrLst.recordCount(), 6);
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
    NoticedDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.orderList.qrLst.close();
    dm.orderList.qrLst.setParam(param, pattern);
    dm.orderList.qrLst.open();
    QCOMPARE(dm.orderList.qrLst.recordCount(), found);
    // The period filter compares dates.
    dm.orderList.qrLst.close();
    dm.orderList.qrLst.setParam(param, "%");
    dm.orderList.qrLst.setParam("pFDt", makeDateTime(QDate(2019, 9, 14)));
    dm.orderList.qrLst.setParam("pLDt", makeDateTime(QDate(2019, 9, 14)));
    dm.orderList.qrLst.open();
    QCOMPARE(dm.orderList.qrLst.recordCount(), 1);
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
    NoticedDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    dm.orderList.qrLst.remove();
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
    NoticedDM dm(dialogs, pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 2));
    dm.books.tbServTp.remove();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(
        dialogs.texts()[0],
        QString("Не удалось сохранить изменения.\rtbServTp: Запись используется в 1 заказе, поэтому удалить "
                "её нельзя."));
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 2));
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
    NoticedDM first(dialogs, pg.connection(), DatabaseKind::Server),
        second(dialogs, pg.connection(), DatabaseKind::Server);
    QVERIFY(first.ConnectDB() && second.ConnectDB());
    first.orderList.qrLst.edit();
    first.orderList.qrLst.field("ClntNm").setValue("Иванов");
    second.orderList.qrLst.edit();
    second.orderList.qrLst.field("ClntNm").setValue("Петров");
    first.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 0);
    second.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "));
    QCOMPARE(second.orderList.qrLst.field("ClntNm").asString(), QStringLiteral("Иванов"));
    QCOMPARE(second.orderList.qrLst.field("N").asString(), QStringLiteral("19-0001"));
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
        db::schema::createDatabase(db);
        for (int i = 1; i <= 3; ++i)
            db.exec("INSERT INTO Dvc (Dt, N, ClntNm, LSts) VALUES (:d, :n, :c, 1)",
                    {{"d", todayDateTime()},
                     {"n", QString::number(i)},
                     {"c", QStringLiteral("Заказчик %1").arg(i)}});
    }
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, server.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    DatasetModel model(&dm.orderList.dsLst);
    model.setColumns({{"ClntNm", "Заказчик"}});
    const int nameColumn = 0;
    QCOMPARE(model.rowCount(), 3);
    // The grid has drawn the rows: the list reads its rows as they are first shown.
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.data(model.index(row, nameColumn)).toString().isEmpty());
    QVERIFY(server.halt());
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "),
             qPrintable(dialogs.texts()[0]));
    QCOMPARE(dm.orderList.qrLst.state(), DatasetState::Browse);
    QVERIFY(dm.isConnected());
    // The list keeps the rows it held: none blank.
    QCOMPARE(dm.orderList.qrLst.recordCount(), 3);
    QCOMPARE(model.rowCount(), 3);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.data(model.index(row, nameColumn)).toString();
    shown.sort();
    QCOMPARE(shown, (QStringList{"Заказчик 1", "Заказчик 2", "Заказчик 3"}));

    QVERIFY(server.resume());
    // The next order saved once the server is back joins the rows that were there.
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("ClntNm").setValue(QStringLiteral("Заказчик 4"));
    dm.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dm.orderList.qrLst.recordCount(), 4);
    QCOMPARE(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.data(model.index(row, nameColumn)).toString().isEmpty());
    Connection check;
    check.openServer(server.connection());
    QCOMPARE(check.scalar("SELECT count(*) FROM Dvc").toInt(), 4); // nothing of the refused save was stored
    QVERIFY(!check.scalar("SELECT N FROM Dvc WHERE ClntNm = 'Заказчик 4'").toString().isEmpty());
}

// libpq's URI form of a connection string works as its key=value form does.
void TestPostgres::connectsThroughAUri() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    const QString uri = pg.uri();
    QVERIFY(!uri.isEmpty());
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, uri, DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(dm.config.qrDBInfo.field("DBVer").asString(), QStringLiteral("20180427"));
}

// A host that takes the connection and never answers: start-up gives up with the server's message
// instead of keeping the splash up.
void TestPostgres::silentServerGivesUp() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(listen(listener, 4) == 0);
    QVERIFY(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    ScriptedDialogs dialogs;
    {
        NoticedDM dm(
            dialogs,
            QStringLiteral("host=127.0.0.1 port=%1 dbname=gmv user=gmv").arg(ntohs(address.sin_port)),
            DatabaseKind::Server);
        QVERIFY(!dm.ConnectDB());
    }
    ::close(listener);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Error);
    QVERIFY2(dialogs.texts()[0].contains("timeout", Qt::CaseInsensitive), qPrintable(dialogs.texts()[0]));
}

// The network of a working connection goes away (the loopback of a network namespace of the test's own
// taken down, as a pulled cable): the save is refused with the save message once the socket's time
// limit passes, instead of freezing the window for many minutes.
void TestPostgres::statementOnACutNetworkFails() {
    if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty() ||
        QStandardPaths::findExecutable("ip").isEmpty())
        QSKIP("needs root, unshare and ip for a network namespace of its own");
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    QProcess p;
    p.start("unshare", {"-n", QStringLiteral(CUT_NETWORK_PATH), pg.connection()});
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == 0, qPrintable(out + QString::fromUtf8(p.readAllStandardError())));
    QVERIFY2(out.contains("message: Не удалось сохранить изменения. qrLst: "), qPrintable(out));
    const QRegularExpressionMatch seconds =
        QRegularExpression("until the message: ([0-9.]+)\nwhole save: ([0-9.]+)").match(out);
    QVERIFY2(seconds.hasMatch(), qPrintable(out));
    qInfo("the save was refused after %s s, and ended after %s s", qPrintable(seconds.captured(1)),
          qPrintable(seconds.captured(2)));
    Connection check;
    check.openServer(pg.connection());
    QCOMPARE(check.scalar("SELECT count(*) FROM Dvc").toInt(), 0);
}

// A server that takes every byte and never answers (a frozen host, a hung proxy) while the program works:
// the save is refused with the save message once the statement's limit and a short grace have passed,
// instead of freezing the window for good; nothing of it is stored, and the next save goes through once
// the server answers again.
void TestPostgres::frozenServerWhileSaving() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    FreezableRelay relay(pg.connection());
    QVERIFY(relay.ok());
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, relay.connection() + " connect_timeout=2", DatabaseKind::Server);
    dm.DB.setOptions({.statementLimitMs = 1000});
    QVERIFY(dm.ConnectDB());
    relay.freeze();
    QElapsedTimer timer;
    timer.start();
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("ClntNm").setValue(QStringLiteral("Заказчик 1"));
    dm.orderList.qrLst.post();
    const qint64 ms = timer.elapsed();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith(
                 "Не удалось сохранить изменения.\rqrLst: Сервер базы данных не ответил за 1 с"),
             qPrintable(dialogs.texts()[0]));
    // The limit, the grace for the cancel request, and one try to connect again to re-read the list.
    QVERIFY2(ms < 8000, qPrintable(QString::number(ms)));
    QCOMPARE(dm.orderList.qrLst.state(), DatasetState::Browse);

    relay.thaw();
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("ClntNm").setValue(QStringLiteral("Заказчик 2"));
    dm.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 1);
    Connection check;
    check.openServer(pg.connection());
    QCOMPARE(check.scalar("SELECT count(*) FROM Dvc").toInt(), 1);
    QCOMPARE(check.scalar("SELECT ClntNm FROM Dvc").toString(), QStringLiteral("Заказчик 2"));
    QCOMPARE(check.scalar("SELECT N FROM Dvc").toString(), dm.orderList.qrLst.field("N").asString());
}

// Every way a statement reaches the server waits for its answer only up to the limit: a statement, a
// cursor's opening and its next batch, a prepared insert, a COPY's start and end. The connection is then
// given up, and the next statement, once the server answers, runs on a new one. A server that still
// answers (a statement that runs too long) takes the cancel request, and the connection goes on.
void TestPostgres::frozenServerAtEachKindOfStatement_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"statement", "cursor", "next batch", "keyed insert", "copy start", "copy end"})
        QTest::newRow(kind) << kind;
    QTest::newRow("a longer limit in force") << "longer";
    QTest::newRow("a slow statement, cancelled") << "slow";
}

void TestPostgres::frozenServerAtEachKindOfStatement() {
    QFETCH(QString, kind);
    const int limitMs = 1000;
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    FreezableRelay relay(pg.connection());
    QVERIFY(relay.ok());
    Connection db;
    db.setOptions({.statementLimitMs = limitMs});
    db.openServer(relay.connection() + " connect_timeout=2");
    const qint64 session = db.scalar("SELECT pg_backend_pid()").toLongLong();
    std::unique_ptr<Cursor> rows;
    std::unique_ptr<BulkInsert> insert;
    if (kind == "next batch") {
        rows = db.select("SELECT n FROM generate_series(1, 5000) AS n");
        QVERIFY(rows->next());
    } else if (kind == "keyed insert") {
        insert = db.bulkInsert("Brnd", {"BrndNm"}, "BrndID");
    } else if (kind == "copy end") {
        insert = db.bulkInsert("Brnd", {"BrndNm"});
        insert->add({QStringLiteral("Марка")});
    }
    std::optional<LongerStatementLimit> longer;
    if (kind == "longer") longer.emplace(db, 3000);
    if (kind != "slow") relay.freeze();
    QElapsedTimer timer;
    timer.start();
    QString error;
    try {
        if (kind == "statement" || kind == "longer")
            db.exec("UPDATE Cfg SET DocCntr = 7");
        else if (kind == "slow")
            db.exec("UPDATE Cfg SET DocCntr = 7 WHERE pg_sleep(30) IS NOT NULL");
        else if (kind == "cursor")
            db.select("SELECT * FROM Dvc");
        else if (kind == "next batch")
            while (rows->next()) {
            }
        else if (kind == "keyed insert")
            insert->add({QStringLiteral("Марка")});
        else if (kind == "copy start")
            db.bulkInsert("Brnd", {"BrndNm"});
        else
            insert->finish();
    } catch (const DbError& e) {
        error = e.message();
    }
    const qint64 ms = timer.elapsed();
    QVERIFY2(error.startsWith("Сервер базы данных не ответил за 1 с; ") || kind == "longer",
             qPrintable(error));
    QVERIFY2(error.startsWith("Сервер базы данных не ответил за 3 с; ") || kind != "longer",
             qPrintable(error));
    QCOMPARE(error.contains("запрос отменён"), kind == "slow");
    const int limit = kind == "longer" ? 3000 : limitMs;
    QVERIFY2(ms >= limit - 100 && ms < limit + 4000, qPrintable(QString::number(ms)));
    rows.reset();
    insert.reset();
    longer.reset();
    QCOMPARE(db.options().statementLimitMs, limitMs);

    relay.thaw();
    QCOMPARE(db.scalar("SELECT pg_backend_pid()").toLongLong() == session, kind == "slow");
    QCOMPARE(db.scalar("SELECT count(*) FROM Brnd WHERE BrndNm = 'Марка'").toInt(), 0);
    QCOMPARE(db.scalar("SELECT DocCntr FROM Cfg").isNull(), true);
}

// A server that takes the connection and then never answers: connecting gives up at the connection's
// time limit with a message, and start-up goes no further.
void TestPostgres::frozenServerWhileConnecting() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    FreezableRelay relay(pg.connection());
    QVERIFY(relay.ok());
    relay.freeze();
    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    {
        NoticedDM dm(dialogs, relay.connection() + " connect_timeout=2", DatabaseKind::Server);
        QVERIFY(!dm.ConnectDB());
        QVERIFY(!dm.isConnected());
    }
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Error);
    QVERIFY2(dialogs.texts()[0].contains("timeout", Qt::CaseInsensitive), qPrintable(dialogs.texts()[0]));
}

// Another workstation holds a row lock the save needs (its own save half done, or frozen): the save ends
// with the save message at the session's lock limit rather than waiting, stores nothing, and goes through
// once the lock is released.
void TestPostgres::rowLockHeldElsewhere_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("newOrder");
    QTest::newRow("the order's row") << "SELECT * FROM Dvc WHERE DvcID = 1 FOR UPDATE" << false;
    QTest::newRow("the receipt counter") << "SELECT * FROM Cfg FOR UPDATE" << true;
}

void TestPostgres::rowLockHeldElsewhere() {
    QFETCH(QString, lock);
    QFETCH(bool, newOrder);
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        seedOrder(db);
    }
    const auto save = [&](TDM& dm, const QString& name) {
        if (newOrder) {
            dm.orderList.qrLst.insert();
            dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
            dm.orderList.qrLst.field("LSts").setValue(1);
        } else {
            dm.orderList.qrLst.edit();
        }
        dm.orderList.qrLst.field("ClntNm").setValue(name);
        dm.orderList.qrLst.post();
    };
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, pg.connection(), DatabaseKind::Server);
    dm.DB.setOptions({.busyTimeoutMs = 500});
    QVERIFY(dm.ConnectDB());
    Connection holder;
    holder.openServer(pg.connection());
    holder.begin();
    holder.exec(lock);
    QElapsedTimer timer;
    timer.start();
    save(dm, QStringLiteral("Иванов"));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "),
             qPrintable(dialogs.texts()[0]));
    QVERIFY2(dialogs.texts()[0].contains("lock timeout"), qPrintable(dialogs.texts()[0]));
    QCOMPARE(holder.scalar("SELECT count(*) FROM Dvc WHERE ClntNm = 'Иванов'").toInt(), 0);
    QCOMPARE(holder.scalar("SELECT count(*) FROM Dvc").toInt(), 1);
    holder.rollback();

    save(dm, QStringLiteral("Петров"));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(holder.scalar("SELECT count(*) FROM Dvc WHERE ClntNm = 'Петров'").toInt(), 1);
}

// A workstation frozen in the middle of a save, holding the receipt counter: the server ends its
// transaction at the connection's idle limit, and the others draw numbers again.
void TestPostgres::frozenWorkstationFreesItsLocks() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    FreezableRelay relay(pg.connection());
    QVERIFY(relay.ok());
    Connection frozen;
    frozen.setOptions({.idleTransactionLimitMs = 1000});
    frozen.openServer(relay.connection());
    frozen.begin();
    frozen.exec("UPDATE Cfg SET DocCntr = 5");
    relay.freeze();
    Connection other;
    other.setOptions({.busyTimeoutMs = 100});
    other.openServer(pg.connection());
    QVERIFY_THROWS_EXCEPTION(DbError, other.exec("UPDATE Cfg SET DocCntr = 9"));
    bool saved = false;
    for (int i = 0; i < 50 && !saved; ++i) {
        QThread::msleep(100);
        try {
            other.exec("UPDATE Cfg SET DocCntr = 9");
            saved = true;
        } catch (const DbError&) {
        }
    }
    QVERIFY(saved);
    QCOMPARE(other.scalar("SELECT DocCntr FROM Cfg").toInt(), 9);
}

// What a person waits on in a window gets 15 s from the server; a report or an export longer, for as long
// as it runs.
void TestPostgres::windowsWaitFifteenSeconds() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    NoticedDM dm(pg.connection(), DatabaseKind::Server);
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dm.DB.options().statementLimitMs, 15'000);
    {
        const LongerStatementLimit report(dm.DB, db::statementlimit::ReportMs);
        QCOMPARE(dm.DB.options().statementLimitMs, 120'000);
        // Nested, a shorter one leaves the longer in force; no limit beats any.
        const LongerStatementLimit shorter(dm.DB, 1000);
        QCOMPARE(dm.DB.options().statementLimitMs, 120'000);
        const LongerStatementLimit none(dm.DB, 0);
        QCOMPARE(dm.DB.options().statementLimitMs, 0);
    }
    QCOMPARE(dm.DB.options().statementLimitMs, 15'000);
}

// The program killed while another workstation holds the receipt counter, that is between storing the
// order and numbering it: no order stays behind without a number.
void TestPostgres::killedWhileAnotherHoldsTheCounter() {
    PgDatabase pg;
    QVERIFY(pg.ok());
    pg.createSchema();
    Connection holder;
    holder.openServer(pg.connection());
    holder.begin();
    holder.exec("SELECT DocCntr FROM Cfg FOR UPDATE");
    QProcess poster;
    poster.start(QStringLiteral(POST_ORDERS_PATH), {"--pg", pg.connection()});
    QVERIFY(poster.waitForStarted());
    Connection watch;
    watch.openServer(pg.connection());
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
        QThread::msleep(50);
        waiting = watch
                      .scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event_type = 'Lock'")
                      .toInt() > 0;
    }
    QVERIFY2(waiting, "the program never waited for the counter");
    ::kill(pid_t(poster.processId()), SIGKILL);
    QVERIFY(poster.waitForFinished());
    holder.rollback();
    // The server ends the killed program's session once it sees the socket close.
    for (int i = 0; i < 100; ++i) {
        if (watch.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()")
                .toInt() <= 2)
            break;
        QThread::msleep(50);
    }
    QCOMPARE(watch.scalar("SELECT count(*) FROM Dvc WHERE N IS NULL OR N = ''").toInt(), 0);
    QCOMPARE(watch.scalar("SELECT DocCntr FROM Cfg").isNull(), true);
}

// A database whose character type does not fold Cyrillic letters is refused at start, naming the command
// that makes a fitting one; the two ways the README gives are accepted.
void TestPostgres::caseFoldingOfTheDatabase_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("C") << "LOCALE_PROVIDER libc LOCALE 'C'" << false;
    QTest::newRow("POSIX") << "LOCALE_PROVIDER libc LOCALE 'POSIX'" << false;
    QTest::newRow("ICU und") << "LOCALE_PROVIDER icu ICU_LOCALE 'und' LOCALE 'C'" << true;
    QTest::newRow("C.UTF-8") << "LOCALE_PROVIDER libc LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'" << true;
}

void TestPostgres::caseFoldingOfTheDatabase() {
    QFETCH(QString, locale);
    QFETCH(bool, accepted);
    PgDatabase pg(locale);
    QVERIFY(pg.ok());
    pg.createSchema();
    {
        Connection db;
        db.openServer(pg.connection());
        db.exec("INSERT INTO Dvc (Dt, N, ClntNm, LSts) VALUES (:d, '1', 'Иван', 1)",
                {{"d", todayDateTime()}});
    }
    ScriptedDialogs dialogs;
    NoticedDM dm(dialogs, pg.connection(), DatabaseKind::Server);
    QCOMPARE(dm.ConnectDB(), accepted);
    if (!accepted) {
        QCOMPARE(dialogs.count(), 1);
        const QString text = dialogs.texts()[0];
        QVERIFY2(text.contains("LC_CTYPE") && text.contains("--locale-provider=icu --icu-locale=und") &&
                     text.contains("--lc-ctype=C.UTF-8"),
                 qPrintable(text));
        return;
    }
    QCOMPARE(dialogs.count(), 0);
    dm.orderList.qrLst.setParam("pClntNm", QStringLiteral("%иван%"));
    dm.orderList.qrLst.close();
    dm.orderList.qrLst.open();
    QCOMPARE(dm.orderList.qrLst.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestPostgres)
#include "test_postgres.moc"
