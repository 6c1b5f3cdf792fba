// The data module on a real database file: connecting, the list filters, numbering, material
// arithmetic, works and money entries.
#include "core/settingsstore.h"
#include "data/dm.h"
#include "db/backup.h"
#include "db/schema.h"
#include "noticeddm.h"
#include "rules/datetimeformat.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace data;
using namespace db;
using namespace rules;

namespace {

// Gives the current year's last two digits, zero-padded to two characters (a year ending in 05
// gives "05"). The expected numbers below are built from it because the default format and several
// custom formats put the current year in front of the counter.
QString yy() {
    return QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0');
}

} // namespace

// Each test slot builds its own TempDatabase, so no database state carries over from one test to
// the next. Slots ending in _data fill the rows that QtTest feeds, one at a time, to the slot of
// the same name without the suffix.
class TestDM : public QObject {
    Q_OBJECT
private slots:
    void connectsAndOpensEverything();
    void connectFailures_data();
    void connectFailures();
    void rootFoldersComeBack();
    void ownDetailsCannotBeAddedOrDeleted();
    void newCustomerDefaults();
    void listFilters_data();
    void listFilters();
    void numbering_data();
    void numbering();
    void typedOrExistingNumbersDrawNothing();
    void setBackCounterSkipsTakenNumbers();
    void twoProcessesNeverShareANumber();
    void settingsRoundTrip();
    void materialChain_data();
    void materialChain();
    void typedInArtAndLossOfMinus100();
    void materialNamesAndClasses();
    void sketchFlagIsSingle();
    void addingMaterialLines_data();
    void addingMaterialLines();
    void addingWorkLines_data();
    void addingWorkLines();
    void sketchRulesSeeEveryLine_data();
    void sketchRulesSeeEveryLine();
    void moneyLinkTexts();
    void refusedFilesStayUntouched_data();
    void refusedFilesStayUntouched();
    void readOnlyFileRefused();
    void missingColumnsRefused_data();
    void missingColumnsRefused();
    void deletingAnOrderTakesItsRows();
    void referenceInUseCannotBeDeleted();
    void killedWhileSavingLosesNothing();
    void backslashesStayAsTyped_data();
    void backslashesStayAsTyped();
    void replacedFileRefusesSaves();
};

// A freshly made database must connect without a single dialog and leave every listed dataset
// open. The counts below are what a new file holds before any seeding.
void TestDM::connectsAndOpensEverything() {
    TempDatabase tmp;
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dialogs.count(), 0);
    // The dataset's own name is the failure text, so a failed check names the dataset that stayed
    // closed.
    for (Dataset* ds : std::initializer_list<Dataset*>{
             &dm.books.tbSelf, &dm.books.tbClnt, &dm.books.tbDvcTp, &dm.books.tbBrnd, &dm.books.tbUnt,
             &dm.books.tbTMC, &dm.books.tbWrk, &dm.books.tbSts, &dm.orderList.qrLst, &dm.config.qrDBInfo,
             &dm.books.tbServTp, &dm.config.tbCfg})
        QVERIFY2(ds->isActive(), qPrintable(ds->name()));
    // A new file holds exactly one own-details row, no customers, and three material rows: the
    // root folders of classes -1, -2 and -3 that seedMaterials and rootFoldersComeBack look up.
    QCOMPARE(dm.books.tbSelf.recordCount(), 1);
    QCOMPARE(dm.books.tbClnt.recordCount(), 0);
    QCOMPARE(dm.books.tbTMC.recordCount(), 3);
    QVERIFY(dm.books.tbSts.locate("StsID", 1));
}

// Each row gives the way the file is spoiled, the dialog kind expected and a fragment of its text.
// A version mismatch is expected as a warning; every other failure here is expected as an error.
void TestDM::connectFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << "missing" << int(core::Dialogs::Kind::Error) << "gmv.db";
    QTest::newRow("not a database") << "text" << int(core::Dialogs::Kind::Error) << "not a database";
    QTest::newRow("damaged") << "damaged" << int(core::Dialogs::Kind::Error) << "malformed";
    QTest::newRow("foreign database")
        << "foreign" << int(core::Dialogs::Kind::Error) << "не является базой данных программы";
    QTest::newRow("older version") << "old" << int(core::Dialogs::Kind::Warning) << "Неверная версия БД.";
    QTest::newRow("no version") << "noversion" << int(core::Dialogs::Kind::Warning) << "Неверная версия БД.";
    QTest::newRow("locked") << "locked" << int(core::Dialogs::Kind::Error) << "locked";
}

// A failed connect must show exactly one dialog with the program's caption and only an Ok button,
// and must leave the data module disconnected.
void TestDM::connectFailures() {
    if (TempDatabase::onServer())
        QSKIP("the failures of a database file (a server's are tested in test_postgres)");
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(QString, text);
    TempDatabase tmp;
    // Declared outside the branches so that, for the "locked" row, the sqlite3 shell keeps its
    // exclusive lock until after the connect attempt below.
    QProcess holder;
    if (kind == "missing") {
        QFile::remove(tmp.path());
    } else if (kind == "text") {
        QFile f(tmp.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes an INI-style text in place of a database, so the file exists but is not SQLite at
        // all.
        f.write("[AutoNum]\r\nFmt=[YY]-[N]\r\n");
    } else if (kind == "damaged") {
        QFile f(tmp.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        f.seek(4096); // keep the header, spoil the pages after it
        // Fills everything past the first 4096 bytes with one repeated byte. The header stays
        // readable, so the engine opens the file and only later reports it as malformed.
        f.write(QByteArray(int(size - 4096), '\x5a'));
    } else if (kind == "foreign") {
        QFile::remove(tmp.path());
        // A valid SQLite file with only an unrelated table, to be refused as not the program's
        // database rather than as a damaged file.
        Connection db;
        db.create(tmp.path());
        db.exec("CREATE TABLE Notes (x TEXT)");
    } else if (kind == "old") {
        // An older version mark than the program expects; a NULL mark in the next branch must give
        // the same warning.
        tmp.raw().exec("UPDATE DBInfo SET DBVer = '20180318'");
    } else if (kind == "noversion") {
        tmp.raw().exec("UPDATE DBInfo SET DBVer = NULL");
    } else if (kind == "locked") {
        // An external sqlite3 shell takes an exclusive lock on the file. Waiting for the output of
        // its SELECT proves that the lock is held before the data module tries to connect.
        holder.start("sqlite3", {tmp.path()});
        QVERIFY(holder.waitForStarted());
        holder.write("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 'locked';\n");
        QVERIFY(holder.waitForReadyRead(5000));
    }
    ScriptedDialogs dialogs(tmp.dialogs());
    {
        NoticedDM dm(dialogs, tmp.path(), tmp.kind());
        // A 200 ms busy timeout makes the locked case fail quickly instead of waiting for the lock
        // to be released.
        dm.DB.setOptions({.busyTimeoutMs = 200});
        QVERIFY(!dm.ConnectDB());
        QVERIFY(!dm.isConnected());
    }
    // Only the "locked" row starts the shell. Rolling back and closing its input lets it quit, so
    // the file is freed before the temporary directory is removed.
    if (holder.state() != QProcess::NotRunning) {
        holder.write("ROLLBACK;\n.quit\n");
        holder.closeWriteChannel();
        holder.waitForFinished(5000);
    }
    // Checked after the block, so the count also takes in anything shown while the data module was
    // being destroyed.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(int(dialogs.messages()[0].kind), icon);
    QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("Gemvora"));
    QCOMPARE(dialogs.messages()[0].buttons, int(core::Dialogs::Ok));
    QVERIFY2(dialogs.texts()[0].contains(text), qPrintable(dialogs.texts()[0]));
}

// Deletes the stone root folder (class -2) and renames the metal root folder (class -3) before
// connecting. The connect must bring the missing root back as a top-level folder named "ДК" and
// leave the renamed one as it is.
void TestDM::rootFoldersComeBack() {
    TempDatabase tmp;
    tmp.raw().exec("DELETE FROM TMC WHERE ClsID = -2");
    tmp.raw().exec("UPDATE TMC SET TMCNm = 'Металлы' WHERE ClsID = -3");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    // The count is back to three: one row recreated, none duplicated.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM TMC").toInt(), 3);
    QCOMPARE(tmp.raw().scalar("SELECT TMCNm FROM TMC WHERE ClsID = -2 AND UpID = 0 AND IsFld = 1").toString(),
             QStringLiteral("ДК"));
    QCOMPARE(tmp.raw().scalar("SELECT TMCNm FROM TMC WHERE ClsID = -3").toString(),
             QStringLiteral("Металлы"));
}

// The own-details row, Clnt with slf = 1, can be edited but not appended or removed; both attempts
// throw AbortError and show no dialog.
void TestDM::ownDetailsCannotBeAddedOrDeleted() {
    TempDatabase tmp;
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY_THROWS_EXCEPTION(AbortError, dm.books.tbSelf.append());
    QVERIFY_THROWS_EXCEPTION(AbortError, dm.books.tbSelf.remove());
    dm.books.tbSelf.edit();
    dm.books.tbSelf.field("INN").setValue("7701234567");
    dm.books.tbSelf.post();
    // Still exactly one own row after the refused append and remove, now carrying the edited INN.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Clnt WHERE slf = 1").toInt(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT INN FROM Clnt WHERE slf = 1").toString(), QStringLiteral("7701234567"));
    QCOMPARE(dialogs.count(), 0);
}

// Uses the constructor without scripted dialogs. Appending a customer must set slf to 0, not leave
// it NULL, and stamp AddDate with today's date-time.
void TestDM::newCustomerDefaults() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.books.tbClnt.append();
    QCOMPARE(dm.books.tbClnt.field("slf").asInteger(), 0);
    QVERIFY(!dm.books.tbClnt.field("slf").isNull());
    QCOMPARE(dm.books.tbClnt.field("AddDate").asDateTime(), todayDateTime());
}

// Each row sets one parameter of the order list and gives the numbers expected, in list order. The
// "off" row shows the list comes highest number first.
void TestDM::listFilters_data() {
    QTest::addColumn<QString>("param");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("off") << "" << QVariant() << QStringList{"4", "3", "2", "1"};
    // Upper-case and lower-case Cyrillic patterns both match, so the customer filter is expected
    // to ignore letter case. In the third row, "_" stands for any single character.
    QTest::newRow("customer, any case") << "pClntNm" << QVariant("%ИВАН%") << QStringList{"3", "1"};
    QTest::newRow("customer, lower") << "pClntNm" << QVariant("%пётр%") << QStringList{"1"};
    QTest::newRow("wildcard inside") << "pClntNm" << QVariant("%и_ан%") << QStringList{"3", "1"};
    QTest::newRow("phone") << "pClntTel" << QVariant("%905%") << QStringList{"2"};
    QTest::newRow("number") << "pN" << QVariant("%3%") << QStringList{"3"};
    QTest::newRow("service") << "pServTp" << QVariant("1") << QStringList{"2", "1"};
    // An empty service parameter means no service was chosen, and the list comes back empty rather
    // than unfiltered.
    QTest::newRow("service none selected") << "pServTp" << QVariant("") << QStringList{};
    // The period row sets both date bounds, 10 to 20 September 2019. Orders dated on either bound
    // are expected to be included.
    QTest::newRow("period inclusive") << "period" << QVariant() << QStringList{"3", "2"};
}

void TestDM::listFilters() {
    QFETCH(QString, param);
    QFETCH(QVariant, value);
    QFETCH(QStringList, numbers);
    TempDatabase tmp;
    seedFilterOrders(tmp.raw());
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    // The query is closed before its parameters change, so the open below runs again with them.
    dm.orderList.qrLst.close();
    if (param == "period") {
        dm.orderList.qrLst.setParam("pFDt", makeDateTime(QDate(2019, 9, 10)));
        dm.orderList.qrLst.setParam("pLDt", makeDateTime(QDate(2019, 9, 20)));
    } else if (!param.isEmpty()) {
        dm.orderList.qrLst.setParam(param, value);
    }
    dm.orderList.qrLst.open();
    QStringList got;
    for (int i = 0; i < dm.orderList.qrLst.recordCount(); ++i)
        got << dm.orderList.qrLst.displayTextAt(i, dm.orderList.qrLst.field("N"));
    QCOMPARE(got, numbers);
}

// Each row stores Cfg.Data (the settings memo) and Cfg.DocCntr, saves orders, and checks the
// number given and the counter left behind. The stored counter is the number drawn next: 7 gives
// "0007" and leaves 8. A NULL counter draws as 1.
void TestDM::numbering_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("counter"); // an SQL literal stored as the counter
    QTest::addColumn<QString>("number");  // empty: the order keeps no number
    QTest::addColumn<QString>("nextCounter");
    QTest::addColumn<QString>("message"); // part of the one message shown; empty: no message
    // Defaults are the format [YY]-[N] with the counter padded to four digits.
    QTest::newRow("defaults, empty counter") << ""
                                             << "NULL" << yy() + "-0001"
                                             << "2"
                                             << "";
    QTest::newRow("counter 0") << ""
                               << "0" << yy() + "-0000"
                               << "1"
                               << "";
    // Padding only lengthens: a width of 2 does not cut 12345.
    QTest::newRow("never cut") << "[AutoNum]\r\nNumCharCnt=2\r\n"
                               << "12345" << yy() + "-12345"
                               << "12346"
                               << "";
    // Section, key and placeholders are matched regardless of letter case.
    QTest::newRow("own format, lower case") << "[autonum]\r\nfmt=[n]/[yy]\r\n"
                                            << "7"
                                            << "0007/" + yy() << "8"
                                            << "";
    // A format without [N] still advances the counter, 3 to 4, though the number stays the same
    // text.
    QTest::newRow("no placeholders") << "[AutoNum]\r\nFmt=Б/Н\r\n"
                                     << "3"
                                     << "Б/Н"
                                     << "4"
                                     << "";
    // The counter's text, minus sign included, is padded to four characters: -5 becomes "00-5",
    // and the next counter is -4.
    QTest::newRow("negative counter") << ""
                                      << "-5" << yy() + "-00-5"
                                      << "-4"
                                      << "";
    // A width that is not a number, or a memo that cannot be parsed, falls back to the default
    // width of 4.
    QTest::newRow("digits not a number") << "[AutoNum]\r\nNumCharCnt=abc\r\n"
                                         << "9" << yy() + "-0009"
                                         << "10"
                                         << "";
    QTest::newRow("damaged memo") << "NumCharCnt\r\n[\r\n=5\r\n"
                                  << "1" << yy() + "-0001"
                                  << "2"
                                  << "";
    // The counter is wider than 32 bits: 4294967296 = 2^32 numbers and advances like any other.
    QTest::newRow("counter past 32 bits") << ""
                                          << "4294967296" << yy() + "-4294967296"
                                          << "4294967297"
                                          << "";
    // The total length is 2 year digits + "-" + 252 digits = 255 characters, the longest accepted.
    // The 253-digit row below gives 256 and is refused.
    QTest::newRow("longest number that fits") << "[AutoNum]\r\nNumCharCnt=252\r\n"
                                              << "1" << yy() + "-" + QString(251, '0') + "1"
                                              << "2"
                                              << "";
    // Whenever no number can be drawn, the order is saved without one and the message says why.
    QTest::newRow("counter at the limit") << ""
                                          << "9223372036854775807"
                                          << ""
                                          << "9223372036854775807"
                                          << "достиг предела";
    // Counters stored as text, empty text, a blob or a fraction are refused as not whole numbers.
    // The counter is left exactly as stored.
    QTest::newRow("counter a text") << ""
                                    << "'abc'"
                                    << ""
                                    << "abc"
                                    << "не является целым числом";
    QTest::newRow("counter an empty text") << ""
                                           << "''"
                                           << ""
                                           << ""
                                           << "не является целым числом";
    QTest::newRow("counter a blob") << ""
                                    << "X'01'"
                                    << ""
                                    << "\x01"
                                    << "не является целым числом";
    QTest::newRow("counter a fraction") << ""
                                        << "2.5"
                                        << ""
                                        << "2.5"
                                        << "не является целым числом";
    QTest::newRow("digits one too many") << "[AutoNum]\r\nNumCharCnt=253\r\n"
                                         << "1"
                                         << ""
                                         << "1"
                                         << "не может быть длиннее 255";
    QTest::newRow("a million digits") << "[AutoNum]\r\nNumCharCnt=1000000\r\n"
                                      << "1"
                                      << ""
                                      << "1"
                                      << "не может быть длиннее 255";
    QTest::newRow("digits at the integer limit") << "[AutoNum]\r\nNumCharCnt=2147483647\r\n"
                                                 << "1"
                                                 << ""
                                                 << "1"
                                                 << "не может быть длиннее 255";
    // 300 literal characters plus the counter exceed 255 characters whatever the counter is.
    QTest::newRow("format too long") << "[AutoNum]\r\nFmt=" + QString(300, 'x') + "[N]\r\n"
                                     << "1"
                                     << ""
                                     << "1"
                                     << "не может быть длиннее 255";
}

// Saves up to two orders under the row's memo and counter, then checks the number, the stored
// counter and the messages. Rows without a number save both orders, so a refused draw is shown to
// repeat and never to give the same number twice.
void TestDM::numbering() {
    QFETCH(QString, memo);
    QFETCH(QString, counter);
    QFETCH(QString, number);
    QFETCH(QString, nextCounter);
    QFETCH(QString, message);
    const QString noNumber = QStringLiteral("без номера");
    TempDatabase tmp;
    // A server's DocCntr column is typed as a whole number, so the rows that store text, blobs or
    // fractions there cannot be set up.
    if (tmp.isServer() && message.contains("целым числом"))
        QSKIP("a server's counter column holds whole numbers only");
    // The counter is pasted in as an SQL literal rather than bound, so NULL, text, blob and real
    // values land in the column with those storage types.
    tmp.raw().exec("UPDATE Cfg SET Data = :d, DocCntr = " + counter, {{"d", memo}});
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    for (int order = 0; order < 2; ++order) {
        dm.orderList.qrLst.insert();
        dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
        dm.orderList.qrLst.field("LSts").setValue(1);
        dm.orderList.qrLst.post();
        // Once a number is expected, one order is enough: the second would only draw the following
        // number.
        if (!number.isEmpty()) break;
    }
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), number);
    // Two orders never share a number: an order that cannot be numbered stays without one.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Dvc WHERE N IS NOT NULL").toInt(),
             number.isEmpty() ? 0 : 1);
    if (!number.isEmpty()) QCOMPARE(tmp.raw().scalar("SELECT N FROM Dvc").toString(), number);
    const QVariant stored = tmp.raw().scalar("SELECT DocCntr FROM Cfg");
    // A blob comes back as QByteArray. Reading it as Latin-1 turns X'01' into the one-character
    // string "\x01" that the row expects.
    QCOMPARE(stored.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(stored.toByteArray())
                                                             : stored.toString(),
             nextCounter);
    // The in-memory Cfg row must follow the counter written to the database, or a later draw would
    // start from an old value.
    if (!number.isEmpty())
        QCOMPARE(QString::number(dm.config.tbCfg.field("DocCntr").asLargeInt()), nextCounter);
    const QStringList texts = dialogs.texts();
    if (message.isEmpty()) {
        QCOMPARE(texts, QStringList());
    } else {
        QCOMPARE(texts.size(), 2); // once for each of the two orders saved
        QVERIFY2(texts[0].contains(message), qPrintable(texts[0]));
        QVERIFY2(texts[0].contains(noNumber), qPrintable(texts[0]));
        // A counter that is merely unreadable is not said to be at its limit.
        if (message != "достиг предела") QVERIFY(!texts[0].contains("предела"));
    }
}

// A number typed by hand is kept and draws nothing. An order that already has a number keeps it
// when edited. Starting from counter 10, only the second order draws, leaving 11.
void TestDM::typedOrExistingNumbersDrawNothing() {
    TempDatabase tmp;
    tmp.raw().exec("UPDATE Cfg SET DocCntr = 10");
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("N").setValue("РУЧ-1");
    dm.orderList.qrLst.post();
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), QStringLiteral("РУЧ-1"));
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    const QString drawn = dm.orderList.qrLst.field("N").asString();
    dm.orderList.qrLst.edit();
    dm.orderList.qrLst.field("ClntNm").setValue("Иванов");
    dm.orderList.qrLst.post();
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), drawn);
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 11);
    // An empty format gives an empty number; the next save draws again.
    tmp.raw().exec("UPDATE Cfg SET Data = :d", {{"d", "[AutoNum]\r\nFmt=\r\n"}});
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), QString());
    dm.orderList.qrLst.edit();
    dm.orderList.qrLst.field("DvcNm").setValue("Кольцо");
    dm.orderList.qrLst.post();
    // From 11 to 13: the insert draws an empty number, and the edit of that numberless order draws
    // once more.
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 13);
}

// A counter set back in the settings below numbers that orders carry: the numbers drawn pass over them,
// whether the order is numbered as it is stored or when it is saved again without a number, and the
// settings window's preview names the same number.
void TestDM::setBackCounterSkipsTakenNumbers() {
    // Orders already carry yy-2001, yy-2002, yy-2004 and "РУЧ-2006", while the counter stands at
    // 2001.
    TempDatabase tmp;
    const QString y = yy();
    tmp.raw().exec("INSERT INTO Dvc (N, LSts) VALUES (:a, 1), (:b, 1), (:c, 1), ('РУЧ-2006', 1)",
                   {{"a", y + "-2001"}, {"b", y + "-2002"}, {"c", y + "-2004"}});
    tmp.raw().exec("UPDATE Cfg SET DocCntr = 2001");
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    // Width 4 from counter 2001: 2001 and 2002 are taken, so the preview gives yy-2003 and reports
    // 2 skipped.
    const ConfigArea::NumberPreview preview = dm.config.previewDocNumber("[YY]-[N]", 4, 2001);
    QCOMPARE(preview.number, y + "-2003");
    QCOMPARE(preview.skipped, 2);
    // The preview draws nothing.
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 2001);
    // "РУЧ-2005" is free and is given as is. With the lower-case placeholder, "РУЧ-2006" is taken,
    // so the preview moves on to 2007.
    QCOMPARE(dm.config.previewDocNumber("РУЧ-[N]", 0, 2005).number, QStringLiteral("РУЧ-2005"));
    QCOMPARE(dm.config.previewDocNumber("РУЧ-[n]", 0, 2006).number, QStringLiteral("РУЧ-2007"));
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    // The real draw matches the preview, yy-2003, and leaves the counter one past it at 2004.
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), y + "-2003");
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 2004);
    // An order that lost its number draws again when saved, past 2004 too.
    dm.orderList.qrLst.edit();
    // Clearing N and saving draws again: 2004 is taken, so the order gets 2005 and the counter
    // moves to 2006.
    dm.orderList.qrLst.field("N").clear();
    dm.orderList.qrLst.post();
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), y + "-2005");
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 2006);
    // A format without the counter cannot pass over anything: every order gets the same text.
    tmp.raw().exec("UPDATE Cfg SET Data = :d", {{"d", "[AutoNum]\r\nFmt=РУЧ-2006\r\n"}});
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    // The format has no [N], so the same fixed text is given even though an order already carries
    // it, and two orders now share it.
    QCOMPARE(dm.orderList.qrLst.field("N").asString(), QStringLiteral("РУЧ-2006"));
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Dvc WHERE N = 'РУЧ-2006'").toInt(), 2);
}

// Several workstations drawing at once never share a number, nor take one that an order carries.
void TestDM::twoProcessesNeverShareANumber() {
    TempDatabase tmp;
    // A bare [N] with width 0 makes each number the counter's plain decimal text, so it compares
    // directly with the taken numbers below.
    tmp.raw().exec("UPDATE Cfg SET Data = :d", {{"d", "[AutoNum]\r\nFmt=[N]\r\nNumCharCnt=0\r\n"}});
    QSet<QString> taken;
    // Fifty taken numbers, every multiple of 3 from 3 to 150, which the draws must pass over.
    for (int n = 3; n <= 150; n += 3) {
        tmp.raw().exec("INSERT INTO Dvc (N, LSts) VALUES (:n, 1)", {{"n", QString::number(n)}});
        taken.insert(QString::number(n));
    }
    const int perProcess = 150;
    QProcess a, b;
    // Both helper processes start before either is awaited, so their draws overlap. The helper's
    // path comes from the DRAW_NUMBERS_PATH macro, and "--pg" selects the server. Each prints one
    // drawn number per line.
    for (QProcess* p : {&a, &b})
        p->start(QStringLiteral(DRAW_NUMBERS_PATH), (tmp.isServer() ? QStringList{"--pg"} : QStringList()) +
                                                        QStringList{tmp.path(), QString::number(perProcess)});
    QStringList all;
    for (QProcess* p : {&a, &b}) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        all += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QCOMPARE(all.size(), 2 * perProcess);
    const QSet<QString> drawn(all.begin(), all.end());
    // 300 lines and 300 distinct values: no number was given twice.
    QCOMPARE(drawn.size(), 2 * perProcess);
    QVERIFY(!drawn.intersects(taken));
    // Only the taken numbers were passed over.
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 2 * perProcess + int(taken.size()) + 1);
}

// Settings are read from and written back into Cfg.Data. Other sections, blank lines and CRLF
// endings survive, and a new key is added at the end of its section. Section and key are matched
// regardless of letter case on reading.
void TestDM::settingsRoundTrip() {
    TempDatabase tmp;
    tmp.raw().exec("UPDATE Cfg SET Data = :d", {{"d", "[Other]\r\nx=1\r\n\r\n[AutoNum]\r\nFmt=A-[N]\r\n"}});
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.config.LoadSettings(true);
    QCOMPARE(dm.config.settingsStore.readString("autonum", "FMT", ""), QStringLiteral("A-[N]"));
    dm.config.settingsStore.writeInteger("AutoNum", "NumCharCnt", 6);
    dm.config.SaveSettings();
    QCOMPARE(tmp.raw().scalar("SELECT Data FROM Cfg").toString(),
             QStringLiteral("[Other]\r\nx=1\r\n\r\n[AutoNum]\r\nFmt=A-[N]\r\nNumCharCnt=6\r\n"));
    // After disconnecting, SaveSettings writes nothing, so the earlier width of 6 stays in the
    // database.
    dm.DisconnectDB();
    dm.config.settingsStore.writeInteger("AutoNum", "NumCharCnt", 2);
    dm.config.SaveSettings(); // closed connection: nothing written
    QVERIFY(tmp.raw().scalar("SELECT Data FROM Cfg").toString().contains("NumCharCnt=6"));
}

namespace {

// A database with gold (metal, ratio 0.585, grams), a stone (0.2 g a carat), an article and an
// unclassified material; returns the keys by name.
QHash<QString, int> seedMaterials(Connection& db) {
    // Units 1 gram, 2 carat and 3 piece, referred to by the material rows below.
    db.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'грамм'), (2, 'карат'), (3, 'шт.')");
    // The three root folders' keys by class: -3 metals, -2 stones, -1 articles.
    const int metals = db.scalar("SELECT TMCID FROM TMC WHERE ClsID = -3").toInt();
    const int stones = db.scalar("SELECT TMCID FROM TMC WHERE ClsID = -2").toInt();
    const int articles = db.scalar("SELECT TMCID FROM TMC WHERE ClsID = -1").toInt();
    // The gold folder sits under the metal root, so gold 585 inside it is two levels below that
    // root.
    db.exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld) VALUES (100, 'Золото', :m, 1)", {{"m", metals}});
    // Gold 585 in grams with ratio 0.585. Ruby in carats with 0.2. The ring in pieces. Silver
    // directly in the metal root with ratio 0. Brass in a top-level folder outside every root,
    // which leaves it without a class.
    db.exec(
        "INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld, Unt, Ratio) VALUES "
        "(101, 'Золото 585', 100, 0, 1, 0.585), (102, 'Рубин', :s, 0, 2, 0.2), (103, 'Кольцо', :a, 0, 3, 1), "
        "(104, 'Серебро без пробы', :m, 0, 1, 0), (105, 'Прочее', 0, 1, NULL, NULL), "
        "(106, 'Латунь', 105, 0, 1, 1)",
        {{"m", metals}, {"s", stones}, {"a", articles}});
    seedOrder(db);
    // Material document 1 belongs to order 1, so movement lines that set TMCDoc to 1 belong to
    // that order.
    db.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
    return {{"gold", 101}, {"stone", 102}, {"article", 103}, {"noratio", 104}, {"unclassed", 106}};
}

} // namespace

// The six expected values are computed after setting IQnt. For gold with loss 7: InArt = 10.7 /
// 1.07 = 10.0, clcLoss = 10.0 × 0.07 = 0.7, and clcRmd = 10.7 − 10.0 − 0.7 = 0.
void TestDM::materialChain_data() {
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("loss");
    QTest::addColumn<QVariant>("qntBefore");
    QTest::addColumn<double>("iqnt");
    QTest::addColumn<QVariantList>("expected"); // IBQnt, Qnt, BQnt, InArt, clcLoss, clcRmd
    const QVariant null;
    QTest::newRow("gold with loss 7")
        << "gold" << 7.0 << null << 10.7 << QVariantList{10.7, 10.7, 10.7, 10.0, 0.7, 0.0};
    // 3 carats at 0.2 g a carat give 0.6 g in both IBQnt and BQnt. With loss 0, all 0.6 g goes
    // into the article.
    QTest::newRow("stone") << "stone" << 0.0 << null << 3.0 << QVariantList{0.6, 3.0, 0.6, 0.6, 0.0, 0.0};
    QTest::newRow("article: no grams")
        << "article" << 0.0 << null << 2.0 << QVariantList{null, 2.0, null, null, 0.0, 0.0};
    // A Qnt of 5 already set is kept rather than replaced by the 7 issued, and BQnt and InArt stay
    // NULL.
    QTest::newRow("written off kept")
        << "gold" << 0.0 << QVariant(5.0) << 7.0 << QVariantList{7.0, 5.0, null, null, 0.0, 0.0};
    QTest::newRow("metal without ratio")
        << "noratio" << 0.0 << null << 4.0 << QVariantList{null, 4.0, null, null, 0.0, 0.0};
    QTest::newRow("no class") << "unclassed" << 0.0 << null << 4.0
                              << QVariantList{null, 4.0, null, null, 0.0, 0.0};
}

// Posts one movement line of the row's material with IQnt last, then compares each derived field:
// NULL where the row expects NULL, otherwise within 1e-9.
void TestDM::materialChain() {
    QFETCH(QString, material);
    QFETCH(double, loss);
    QFETCH(QVariant, qntBefore);
    QFETCH(double, iqnt);
    QFETCH(QVariantList, expected);
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.order.qrDvc_TMCMv.open();
    dm.order.qrDvc_TMCMv.append();
    dm.order.qrDvc_TMCMv.field("TMCDoc").setValue(1);
    dm.order.qrDvc_TMCMv.field("TMC").setValue(keys[material]);
    dm.order.qrDvc_TMCMv.field("Loss").setValue(loss);
    dm.order.qrDvc_TMCMv.field("Qnt").setValue(qntBefore);
    // BQnt and InArt are cleared so that both must be derived from IQnt rather than kept from the
    // defaults.
    dm.order.qrDvc_TMCMv.field("BQnt").clear();
    dm.order.qrDvc_TMCMv.field("InArt").clear();
    dm.order.qrDvc_TMCMv.field("IQnt").setValue(iqnt);
    dm.order.qrDvc_TMCMv.post();
    const char* names[] = {"IBQnt", "Qnt", "BQnt", "InArt", "clcLoss", "clcRmd"};
    for (int i = 0; i < 6; ++i) {
        const QVariant got = dm.order.qrDvc_TMCMv.field(names[i]).value();
        if (expected[i].isNull())
            QVERIFY2(got.isNull(), names[i]);
        else
            QVERIFY2(qAbs(got.toDouble() - expected[i].toDouble()) < 1e-9,
                     qPrintable(QString("%1 = %2").arg(names[i]).arg(got.toDouble())));
    }
}

// With InArt typed in, the loss follows it. Loss 7 and BQnt 10.7 with InArt 9 give clcLoss 9 ×
// 0.07 = 0.63 and clcRmd 10.7 − 9 − 0.63 = 1.07.
void TestDM::typedInArtAndLossOfMinus100() {
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    Query& mv = dm.order.qrDvc_TMCMv;
    mv.open();
    mv.append();
    mv.field("TMCDoc").setValue(1);
    mv.field("TMC").setValue(keys["gold"]);
    mv.field("Loss").setValue(7);
    mv.field("BQnt").setValue(10.7);
    mv.field("InArt").setValue(9);
    QCOMPARE(mv.field("clcLoss").asFloat(), 0.63);
    QCOMPARE(mv.field("clcRmd").asFloat(), 1.07);
    // Changing loss and BQnt derives InArt again: 20.5 / 1.025 = 20.0.
    mv.field("Loss").setValue(2.5);
    mv.field("BQnt").setValue(20.5);
    QCOMPARE(mv.field("InArt").asFloat(), 20.0);
    // A loss of -100 would divide by 1 + (-100)/100 = 0. One message naming -100 is expected,
    // InArt stays at 20, and the line still saves.
    mv.field("Loss").setValue(-100);
    mv.field("BQnt").setValue(5);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts()[0].contains("-100"));
    QCOMPARE(mv.field("InArt").asFloat(), 20.0);
    mv.post();
    QCOMPARE(tmp.raw().scalar("SELECT InArt FROM TMCMv").toDouble(), 20.0);
}

// Full names join folder names from the root down with "->". An unknown key gives "?". The class
// comes from the root folder: gold under the class -3 root gives 3, and the brass outside every
// root gives 0.
void TestDM::materialNamesAndClasses() {
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QCOMPARE(dm.materials.materialFullName(keys["gold"]), QStringLiteral("ДМ->Золото->Золото 585"));
    QCOMPARE(dm.materials.materialFullName(999), QStringLiteral("?"));
    QCOMPARE(dm.materials.MaterialClass(keys["gold"]), 3);
    QCOMPARE(dm.materials.MaterialClass(keys["unclassed"]), 0);
    // 3 carats × 0.2 = 0.6 g, shown with a decimal comma and two decimals, along with both unit
    // names. An unknown key gives "?" and 0 grams.
    auto c = dm.materials.ConvertToGrams(keys["stone"], 3);
    QCOMPARE(c.unitName, QStringLiteral("карат"));
    QCOMPARE(c.gramsText, QStringLiteral("0,60 грамм"));
    QCOMPARE(c.baseUnitName, QStringLiteral("грамм"));
    c = dm.materials.ConvertToGrams(999, 3);
    QCOMPARE(c.unitName, QStringLiteral("?"));
    QCOMPARE(c.grams, 0.0);
    // Renaming a folder shows in the names at once (the cached names follow the table).
    QVERIFY(dm.books.tbTMC.locate("TMCID", 100));
    // Renamed through tbTMC, not the raw connection, so the cached names are expected to follow
    // the dataset's posts.
    dm.books.tbTMC.edit();
    dm.books.tbTMC.field("TMCNm").setValue("Au");
    dm.books.tbTMC.post();
    QCOMPARE(dm.materials.materialFullName(keys["gold"]), QStringLiteral("ДМ->Au->Золото 585"));
    // Grid rows show unit names and the full name.
    dm.order.qrDvc_TMCMv.open();
    dm.order.qrDvc_TMCMv.append();
    dm.order.qrDvc_TMCMv.field("TMCDoc").setValue(1);
    dm.order.qrDvc_TMCMv.field("TMC").setValue(keys["stone"]);
    dm.order.qrDvc_TMCMv.post();
    QCOMPARE(dm.order.qrDvc_TMCMv.field("clcFullTMCNm").asString(), QStringLiteral("ДК->Рубин"));
    QCOMPARE(dm.order.qrDvc_TMCMv.field("clcUntNm").asString(), QStringLiteral("карат"));
    QCOMPARE(dm.order.qrDvc_TMCMv.field("clcBUntNm").asString(), QStringLiteral("грамм"));
    // clcLog is expected to be NULL for a freshly added line.
    QVERIFY(dm.order.qrDvc_TMCMv.field("clcLog").isNull());
}

void TestDM::sketchFlagIsSingle() {
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    tmp.raw().exec(
        "INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt) VALUES (1, 1, 1, 0, 1), (2, 1, 1, 1, 1), "
        "(3, 1, 1, 0, 1)");
    NoticedDM dm(tmp.path(), tmp.kind());
    QList<bool> announced;
    const core::Subscription listening = dm.order.sketchChanged.subscribe(
        [&announced](bool currentLineOnly) { announced << currentLineOnly; });
    QVERIFY(dm.ConnectDB());
    Query& w = dm.order.qrDvc_Wrk;
    w.open();
    QVERIFY(w.locate("DvcWrkID", 3));
    w.edit();
    w.field("Foto").setValue(true);
    QCOMPARE(w.state(), DatasetState::Browse);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk WHERE Foto = 1").toInt(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT min(DvcWrkID) FROM DvcWrk WHERE Foto = 1").toInt(), 3);
    QCOMPARE(w.field("DvcWrkID").asInteger(), 3);
    QCOMPARE(announced, QList<bool>{true});
    w.edit();
    w.field("Foto").setValue(false);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk WHERE Foto = 1").toInt(), 0);
    // A new line without a work is dropped when flagged.
    w.append();
    w.field("Foto").setValue(true);
    QCOMPARE(w.state(), DatasetState::Browse);
    QCOMPARE(w.recordCount(), 3);
    // Removes the current line and expects the last announcement to be false, meaning the change
    // is not confined to the current line.
    w.remove();
    QCOMPARE(announced.last(), false);
    // Amounts are exact.
    w.first();
    w.edit();
    // Currency keeps four decimal places in its raw value: 0.1 × 3 = 0.3, stored as 3000. cancel()
    // leaves the edit unsaved.
    w.field("Prc").setAsString("0,1");
    w.field("Qnt").setValue(3);
    QCOMPARE(w.field("clcAmnt").asCurrency(), Currency::fromRaw(3000));
    w.cancel();
}

// Choosing the material of a line: the order is saved (a new one gets its number) before the line refers
// to it, the order's material document "S-" + number is made once, and the loss starts from the
// material's class and the order's service.
void TestDM::addingMaterialLines_data() {
    // Each row chooses a material for a line of order 1, or of a new unsaved order, and gives the
    // loss the line must start with. Metals default to 7 unless the service gives a loss; other
    // classes start at 0 whatever the service.
    QTest::addColumn<QString>("material");
    QTest::addColumn<QVariant>("service"); // the order's service: 1 loss 0, 2 loss 7.5, 5 no loss
    QTest::addColumn<bool>("newOrder");
    QTest::addColumn<double>("loss");
    const QVariant none;
    QTest::newRow("metal, no service") << "gold" << none << false << 7.0;
    QTest::newRow("metal, service without loss") << "gold" << QVariant(5) << false << 7.0;
    QTest::newRow("metal, service loss 7.5") << "gold" << QVariant(2) << false << 7.5;
    QTest::newRow("metal, service loss 0") << "gold" << QVariant(1) << false << 0.0;
    QTest::newRow("metal, new order") << "gold" << QVariant(2) << true << 7.5;
    QTest::newRow("metal in the root folder") << "noratio" << none << false << 7.0;
    QTest::newRow("stone") << "stone" << QVariant(2) << false << 0.0;
    QTest::newRow("article, new order") << "article" << none << true << 0.0;
    QTest::newRow("no class") << "unclassed" << QVariant(2) << false << 0.0;
}

void TestDM::addingMaterialLines() {
    QFETCH(QString, material);
    QFETCH(QVariant, service);
    QFETCH(bool, newOrder);
    QFETCH(double, loss);
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    // The service column's own comment gives services 1 and 2 and their losses. Service 5 is added
    // here with a NULL loss, so it falls back like an order without a service.
    seedServices(tmp.raw());
    tmp.raw().exec("INSERT INTO ServTp (ServTpID, Nm, Code, Loss) VALUES (5, 'Оценка', 'О', NULL)");
    // Every material document is removed, so choosing a material has to create the order's "S-"
    // document.
    tmp.raw().exec("DELETE FROM TMCDoc");
    tmp.raw().exec("UPDATE Dvc SET ServTp = :s", {{"s", service}});
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    // The new order is inserted but not posted, so setLineMaterial itself must save it and draw
    // its number first.
    if (newOrder) {
        dm.orderList.qrLst.insert();
        dm.orderList.qrLst.field("Dt").setValue(todayDateTime());
        dm.orderList.qrLst.field("LSts").setValue(1);
        dm.orderList.qrLst.field("ServTp").setValue(service);
    } else {
        QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    }
    dm.order.qrDvc_TMCDoc.open();
    Query& mv = dm.order.qrDvc_TMCMv;
    mv.open();
    // Two lines in a row: the second must reuse the document the first created, leaving exactly
    // one document with both lines.
    for (int line = 0; line < 2; ++line) {
        mv.insert();
        dm.order.setLineMaterial(keys[material]);
        QCOMPARE(mv.state(), DatasetState::Insert);
        QCOMPARE(mv.field("Loss").asFloat(), loss);
        QCOMPARE(mv.field("TMC").asInteger(), keys[material]);
        mv.post();
    }
    QCOMPARE(dialogs.count(), 0);
    const qint64 order = dm.orderList.qrLst.field("DvcID").asLargeInt();
    const QString number = tmp.raw().scalar("SELECT N FROM Dvc WHERE DvcID = :d", {{"d", order}}).toString();
    QVERIFY(!number.isEmpty());
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM TMCDoc WHERE Dvc = :d", {{"d", order}}).toInt(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT N FROM TMCDoc WHERE Dvc = :d", {{"d", order}}).toString(),
             "S-" + number);
    QCOMPARE(tmp.raw()
                 .scalar("SELECT count(*) FROM TMCMv INNER JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                         "WHERE TMCDoc.Dvc = :d AND TMCMv.TMC = :m",
                         {{"d", order}, {"m", keys[material]}})
                 .toInt(),
             2);
}

// Choosing the work of a line: its price from the works book and the quantity 1; a new line starts
// without the sketch flag and without the flag's reaction, an edited line keeps its flag and announces
// its sketch.
void TestDM::addingWorkLines_data() {
    // A new line starts with its flag off and announces nothing. An edited line keeps its flag and
    // announces only when it is flagged.
    QTest::addColumn<bool>("newLine");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<QList<bool>>("announced");
    QTest::newRow("new line") << true << false << QList<bool>{};
    QTest::newRow("unflagged line") << false << false << QList<bool>{};
    QTest::newRow("flagged line") << false << true << QList<bool>{true};
}

void TestDM::addingWorkLines() {
    QFETCH(bool, newLine);
    QFETCH(bool, flagged);
    QFETCH(QList<bool>, announced);
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    // Work 2 costs 1500.5, which is 15005000 in Currency's raw units of 1/10000.
    tmp.raw().exec(
        "INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (2, 'Гравировка', 1500.5, 0, 0)");
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES (1, 1, 1, :f, 3, 150)",
                   {{"f", flagged ? 1 : 0}});
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QList<bool> told;
    const core::Subscription listening =
        dm.order.sketchChanged.subscribe([&told](bool currentLineOnly) { told << currentLineOnly; });
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    Query& w = dm.order.qrDvc_Wrk;
    w.open();
    if (newLine) w.insert();
    dm.order.setLineWork(2);
    // setLineWork leaves the line in edit or insert state. The post below is what writes it.
    QVERIFY(w.isEditing());
    QCOMPARE(w.field("Wrk").asInteger(), 2);
    QCOMPARE(w.field("Prc").asCurrency(), Currency::fromRaw(15005000));
    QCOMPARE(w.field("Qnt").asFloat(), 1.0);
    QVERIFY(!w.field("Foto").isNull());
    QCOMPARE(w.field("Foto").asBoolean(), flagged);
    QCOMPARE(told, announced);
    w.post();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk WHERE Wrk = 2 AND Qnt = 1").toInt(), 1);
    // A new line adds a second row; editing the existing line changes it in place.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk").toInt(), newLine ? 2 : 1);
}

// Which work's sketch the order shows, and the one-flag rule, see every line of the order whatever a
// grid's filter hides.
void TestDM::sketchRulesSeeEveryLine_data() {
    QTest::addColumn<int>("current");         // the work line made current before the filter
    QTest::addColumn<QString>("hidden");      // what the grid's filter hides
    QTest::addColumn<QVariant>("wholeOrder"); // sketchWork(false)
    QTest::addColumn<QVariant>("lineOnly");   // sketchWork(true)
    const QVariant none;
    QTest::newRow("unflagged line") << 1 << "" << QVariant(2) << none;
    QTest::newRow("flagged line") << 2 << "" << QVariant(2) << QVariant(2);
    QTest::newRow("flagged line hidden") << 1 << "flagged" << QVariant(2) << none;
    QTest::newRow("every line hidden") << 1 << "all" << QVariant(2) << none;
}

void TestDM::sketchRulesSeeEveryLine() {
    QFETCH(int, current);
    QFETCH(QString, hidden);
    QFETCH(QVariant, wholeOrder);
    QFETCH(QVariant, lineOnly);
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    tmp.raw().exec(
        "INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (2, 'Гравировка', 1500, 0, 0)");
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt) VALUES (1, 1, 1, 0, 1), "
                   "(2, 1, 2, 1, 1), (3, 1, 1, 0, 1)");
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    Query& w = dm.order.qrDvc_Wrk;
    // Before the work lines are opened, neither form finds a sketch.
    QCOMPARE(dm.order.sketchWork(false), QVariant()); // the works are closed
    w.open();
    QVERIFY(w.locate("DvcWrkID", current));
    // The control filter hides either the flagged lines or all lines. The sketch rules must still
    // read the hidden rows.
    if (hidden == "flagged")
        w.setControlFilter(
            [](const Dataset& d, const Row& r) { return !d.valueOf(r, d.field("Foto")).toBool(); });
    else if (hidden == "all")
        w.setControlFilter([](const Dataset&, const Row&) { return false; });
    QCOMPARE(dm.order.sketchWork(false), wholeOrder);
    QCOMPARE(dm.order.sketchWork(true), lineOnly);
    // With every line hidden there is no row to edit.
    if (w.isEmpty()) return;
    // Flagging a shown line clears the hidden one's flag too.
    QVERIFY(w.locate("DvcWrkID", 3));
    w.edit();
    w.field("Foto").setValue(true);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk WHERE Foto = 1").toInt(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT DvcWrkID FROM DvcWrk WHERE Foto = 1").toInt(), 3);
    QCOMPARE(w.hasControlFilter(), !hidden.isEmpty());
    if (hidden.isEmpty()) QCOMPARE(w.field("DvcWrkID").asInteger(), 3);
    QCOMPARE(dm.order.sketchWork(false), QVariant(1));
}

void TestDM::moneyLinkTexts() {
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    tmp.raw().exec("UPDATE Dvc SET Dt = '2019-09-13T00:00:00' WHERE DvcID = 1");
    seedWork(tmp.raw());
    // Price 1500000 in raw units of 1/10000 is 150,00; with quantity 2 the link text reads
    // "2x150,00".
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES (1, 1, 1, 0, 2, 1500000)");
    tmp.raw().exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, Qnt) VALUES (1, 1, :g, 10.7, 2)",
                   {{"g", keys["gold"]}});
    // Entry 6 names an order that is gone, as a file kept without references may hold.
    checkReferences(tmp.raw(), false);
    // Entries 1 to 3 link to the order, its material line and its work line. Entry 4 has no link.
    // Entry 5 links to both the order and a material line. Entry 6 links to the missing order.
    tmp.raw().exec(
        "INSERT INTO Csh (CshID, Dvc, TMCMv, DvcWrk, Dt, Amt) VALUES "
        "(1, 1, NULL, NULL, '2019-09-13T10:00:00', 10000), (2, NULL, 1, NULL, '2019-09-13T11:00:00', 1), "
        "(3, NULL, NULL, 1, '2019-09-13T12:00:00', 1), (4, NULL, NULL, NULL, '2019-09-14T12:00:00', 1), "
        "(5, 1, 1, NULL, '2019-09-15T12:00:00', 1), (6, 77, NULL, NULL, '2019-09-16T12:00:00', 1)");
    checkReferences(tmp.raw(), true);
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.order.qrDvc_TMCMv.open();
    dm.order.qrDvc_Wrk.open();
    dm.order.qrDvc_Csh.open();
    QHash<int, QString> order;
    for (int i = 0; i < dm.order.qrDvc_Csh.recordCount(); ++i)
        order.insert(dm.order.qrDvc_Csh.valueAt(i, dm.order.qrDvc_Csh.field("CshID")).toInt(),
                     dm.order.qrDvc_Csh.displayTextAt(i, dm.order.qrDvc_Csh.field("clcLnk")));
    QCOMPARE(order.size(), 4); // entries 1, 2, 3 and the inconsistent 5
    QCOMPARE(order[1], QStringLiteral("Эта квитанция"));
    // The material text gives the signed quantities from IQnt 10.7 and Qnt 2 in the material's
    // unit.
    QCOMPARE(order[2],
             QStringLiteral("Материал этой квитанции: ДМ->Золото->Золото 585 ( +10,7грамм; -2грамм)"));
    QCOMPARE(order[3], QStringLiteral("Работа этой квитанции: Пайка (2x150,00)")); // the price as money reads
    QCOMPARE(order[5], QStringLiteral("??"));

    // The orders lookup opens and closes with qrCshAll and reads rows lazily.
    QVERIFY(!dm.cashBook.qrCshAll_Dvc.isActive());
    dm.cashBook.qrCshAll.open();
    QVERIFY(dm.cashBook.qrCshAll_Dvc.isActive());
    // The orders are read only as their link texts are asked for, each once.
    QCOMPARE(dm.cashBook.qrCshAll_Dvc.readCount(), 0);
    QHash<int, QString> all;
    for (int i = 0; i < dm.cashBook.qrCshAll.recordCount(); ++i)
        all.insert(dm.cashBook.qrCshAll.valueAt(i, dm.cashBook.qrCshAll.field("CshID")).toInt(),
                   dm.cashBook.qrCshAll.displayTextAt(i, dm.cashBook.qrCshAll.field("clcLnk")));
    // Order 1 is read once for entries 1, 2 and 3, and missing order 77 once, giving two reads.
    QCOMPARE(dm.cashBook.qrCshAll_Dvc.readCount(), 2); // order 1 and the missing order 77
    QCOMPARE(all[1], QStringLiteral("Квитанция № 19-0001 от 13.09.2019"));
    QCOMPARE(all[2], QStringLiteral("Квитанция № 19-0001 от 13.09.2019, материалы"));
    QCOMPARE(all[3], QStringLiteral("Квитанция № 19-0001 от 13.09.2019, работы"));
    QCOMPARE(all[4], QStringLiteral("-"));
    QCOMPARE(all[5], QStringLiteral("??"));
    QCOMPARE(all[6], QString());                                  // the order is gone
    // After the texts are read, the current row is entry 6, the latest by Dt.
    QCOMPARE(dm.cashBook.qrCshAll.field("CshID").asInteger(), 6); // newest first

    // A new entry gets the time of day and no links, and is written through its own statements.
    dm.cashBook.qrCshAll.append();
    QVERIFY(dm.cashBook.qrCshAll.field("Dvc").isNull());
    QVERIFY(qAbs(dm.cashBook.qrCshAll.field("Dt").asDateTime().secsTo(nowDateTime())) < 5);
    // "-250,5" with a decimal comma is stored as −250.5 × 10000 = −2505000 raw units.
    dm.cashBook.qrCshAll.field("Amt").setAsString("-250,5");
    dm.cashBook.qrCshAll.post();
    QCOMPARE(tmp.raw().scalar("SELECT Amt FROM Csh WHERE Amt < 0").toLongLong(), -2505000);
    dm.cashBook.qrCshAll.close();
    QVERIFY(!dm.cashBook.qrCshAll_Dvc.isActive());
}

namespace {

// SHA-256 of the whole file. A file that cannot be opened gives an empty array, so two missing
// files compare equal.
QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Every refusal at start leaves the file exactly as it was: no table, no root folder and no journal
// mode is written into a database the program does not accept. A missing table of any kind is refused
// with the engine's message, never by ending the program.
void TestDM::refusedFilesStayUntouched_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    // Without the table of the version mark it is not a database of the program at all.
    const QString foreign = QStringLiteral("не является базой данных программы");
    // One row per schema table, with picture tables left out. Dropping DBInfo gives the
    // foreign-database text; any other table gives the engine's "no such table" message.
    for (const TableDef& t : db::schema::tables())
        if (!t.pictures) // a file keeps its pictures beside it
            QTest::addRow("no table %s", qPrintable(t.name))
                << "DROP TABLE " + t.name << (t.name == "DBInfo" ? foreign : "no such table: " + t.name);
    QTest::newRow("empty file") << "empty" << foreign;
    QTest::newRow("no column Dvc.ClntEml") << "ALTER TABLE Dvc DROP COLUMN ClntEml"
                                           << "в таблице Dvc нет столбца ClntEml";
    // An older version with its root folders deleted checks that the version refusal comes before
    // any root folder is written back.
    QTest::newRow("older version without root folders")
        << "UPDATE DBInfo SET DBVer = '20180318'; DELETE FROM TMC"
        << "Неверная версия БД.";
    QTest::newRow("foreign database") << "foreign" << foreign;
}

void TestDM::refusedFilesStayUntouched() {
    if (TempDatabase::onServer()) QSKIP("a matter of database files");
    QFETCH(QString, setup);
    QFETCH(QString, text);
    TempDatabase tmp;
    if (setup == "empty") {
        tmp.closeRaw();
        QFile f(tmp.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (setup == "foreign") {
        tmp.closeRaw();
        QFile::remove(tmp.path());
        Connection db;
        db.create(tmp.path());
        db.exec("CREATE TABLE Notes (x TEXT)");
        db.exec("PRAGMA journal_mode=DELETE");
    } else {
        // Foreign keys are off so that tables other tables refer to can be dropped.
        tmp.raw().exec("PRAGMA foreign_keys=OFF");
        // A setup may hold several statements separated by "; ".
        for (const QString& statement : setup.split("; "))
            tmp.raw().exec(statement);
        // A file in the rollback journal mode: switching it to the write-ahead log would change it.
        tmp.raw().exec("PRAGMA journal_mode=DELETE");
    }
    // The raw connection is closed before the digest, so nothing of its own remains to be written
    // into the file afterwards.
    tmp.closeRaw();
    const QByteArray before = fileDigest(tmp.path());
    ScriptedDialogs dialogs(tmp.dialogs());
    {
        NoticedDM dm(dialogs, tmp.path(), tmp.kind());
        QVERIFY(!dm.ConnectDB());
    }
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].contains(text), qPrintable(dialogs.texts()[0]));
    // Same digest and no "-wal" file: the refused connect neither wrote to the file nor switched
    // its journal mode.
    QCOMPARE(fileDigest(tmp.path()), before);
    QVERIFY(!QFile::exists(tmp.path() + "-wal"));
}

// A database lacking a column the program uses is refused at start with one error naming the table and
// the column of each, on either engine; also a column no window shows.
void TestDM::missingColumnsRefused_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("an order's e-mail") << QStringList{"Dvc.ClntEml"};
    QTest::newRow("an audit column") << QStringList{"Csh._Usr"};
    QTest::newRow("the stored update answer") << QStringList{"DBInfo.UChk"};
    QTest::newRow("two tables") << QStringList{"Clnt.WWW", "DvcWrk.Cntnt"};
}

void TestDM::missingColumnsRefused() {
    QFETCH(QStringList, dropped);
    TempDatabase tmp;
    // Each entry is "Table.Column"; section() splits it into the table and the column to drop.
    for (const QString& column : dropped)
        tmp.raw().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                           .arg(column.section('.', 0, 0), column.section('.', 1)));
    ScriptedDialogs dialogs(tmp.dialogs());
    {
        NoticedDM dm(dialogs, tmp.path(), tmp.kind());
        QVERIFY(!dm.ConnectDB());
        QVERIFY(!dm.isConnected());
    }
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Error);
    // One error must name every dropped column together with its table, including the two columns
    // of different tables.
    for (const QString& column : dropped)
        QVERIFY2(dialogs.texts()[0].contains(QStringLiteral("в таблице %1 нет столбца %2")
                                                 .arg(column.section('.', 0, 0), column.section('.', 1))),
                 qPrintable(dialogs.texts()[0]));
}

// A database file the program could read but not write is refused at once with a clear message, in
// either journal mode, rather than accepted with every later save failing.
void TestDM::readOnlyFileRefused() {
    if (TempDatabase::onServer()) QSKIP("a matter of database files");
    // Each journal mode gets its own temporary database. Both are expected to be refused with the
    // read-only message.
    for (const char* mode : {"WAL", "DELETE"}) {
        TempDatabase tmp;
        tmp.raw().exec(QStringLiteral("PRAGMA journal_mode=%1").arg(mode));
        tmp.closeRaw();
        // Root ignores permission bits, so for root the immutable attribute makes the file
        // read-only. If chattr fails, the test is skipped.
        const bool root = geteuid() == 0;
        if (root) {
            if (QProcess::execute("chattr", {"+i", tmp.path()}) != 0)
                QSKIP("cannot make a read-only file here");
        } else {
            QFile::setPermissions(tmp.path(), QFile::ReadOwner);
        }
        ScriptedDialogs dialogs(tmp.dialogs());
        {
            NoticedDM dm(dialogs, tmp.path(), tmp.kind());
            QVERIFY(!dm.ConnectDB());
        }
        // Clears the immutable attribute so the temporary file can be removed afterwards.
        if (root) QProcess::execute("chattr", {"-i", tmp.path()});
        QCOMPARE(dialogs.count(), 1);
        QVERIFY2(dialogs.texts()[0].contains("только для чтения"), qPrintable(dialogs.texts()[0]));
    }
}

// An order takes its material document and lines, work lines and every money entry tied to it along;
// an entry without a link stays.
void TestDM::deletingAnOrderTakesItsRows() {
    TempDatabase tmp;
    const auto keys = seedMaterials(tmp.raw());
    seedWork(tmp.raw());
    // A second order whose work line and money entry must survive the deletion of order 1.
    tmp.raw().exec("INSERT INTO Dvc (DvcID, N, LSts) VALUES (2, '19-0002', 1)");
    tmp.raw().exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt) VALUES (1, 1, :g, 10.7)",
                   {{"g", keys["gold"]}});
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto) VALUES (1, 1, 1, 0), (2, 2, 1, 0)");
    // Amounts 1 to 5 mark the entries: 1 to 3 tie to order 1 directly or through its lines, 4 has
    // no link, and 5 ties to order 2's work line.
    tmp.raw().exec(
        "INSERT INTO Csh (Dvc, TMCMv, DvcWrk, Dt, Amt) VALUES (1, NULL, NULL, '2019-09-13T10:00:00', 1), "
        "(NULL, 1, NULL, '2019-09-13T10:00:00', 2), (NULL, NULL, 1, '2019-09-13T10:00:00', 3), "
        "(NULL, NULL, NULL, '2019-09-13T10:00:00', 4), (NULL, NULL, 2, '2019-09-13T10:00:00', 5)");
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    dm.orderList.qrLst.remove();
    Connection& raw = tmp.raw();
    QCOMPARE(raw.scalar("SELECT count(*) FROM Dvc").toInt(), 1);
    QCOMPARE(raw.scalar("SELECT count(*) FROM TMCDoc").toInt(), 0);
    QCOMPARE(raw.scalar("SELECT count(*) FROM TMCMv").toInt(), 0);
    QCOMPARE(raw.scalar("SELECT count(*) FROM DvcWrk").toInt(), 1);
    QCOMPARE(raw.scalar("SELECT min(DvcWrkID) FROM DvcWrk").toInt(), 2);
    QCOMPARE(raw.scalar("SELECT count(*) FROM Csh").toInt(), 2);
    // Entries 4 and 5 remain: 4 + 5 = 9.
    QCOMPARE(raw.scalar("SELECT sum(Amt) FROM Csh").toInt(), 9); // the entries without link and of order 2
    // The materials, works and services the order used are still there.
    QCOMPARE(raw.scalar("SELECT count(*) FROM Wrk").toInt(), 1);
    QCOMPARE(raw.scalar("SELECT count(*) FROM TMC WHERE TMCID = :g", {{"g", keys["gold"]}}).toInt(), 1);
}

// A reference-book row still in use is refused with the engine's text, in the one warning, and stays.
void TestDM::referenceInUseCannotBeDeleted() {
    // Service 2, work 1 and status 1 are each used by order 1, so removing any of them must be
    // refused.
    TempDatabase tmp;
    seedServices(tmp.raw());
    seedWork(tmp.raw());
    seedOrder(tmp.raw());
    tmp.raw().exec("UPDATE Dvc SET ServTp = 2");
    tmp.raw().exec("INSERT INTO DvcWrk (Dvc, Wrk, Foto) VALUES (1, 1, 0)");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 2));
    dm.books.tbServTp.remove();
    QVERIFY(dm.books.tbWrk.locate("WrkID", 1));
    dm.books.tbWrk.remove();
    QVERIFY(dm.books.tbSts.locate("StsID", 1));
    dm.books.tbSts.remove();
    // After the dataset's name, what uses the row instead of the engine's foreign key text.
    const QStringList texts = dialogs.texts();
    QCOMPARE(texts.size(), 3);
    const char* const names[] = {"tbServTp", "tbWrk", "tbSts"};
    // The fragment that tells what still uses the row, one per dataset in the order the removals
    // were made.
    const char* const uses[] = {"в 1 заказе,", "в 1 строке работ заказов,", "заказ"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(
            texts[i].startsWith(
                QStringLiteral("Не удалось сохранить изменения.\r%1: Запись используется ").arg(names[i])),
            qPrintable(texts[i]));
        QVERIFY2(texts[i].contains(QString::fromUtf8(uses[i])), qPrintable(texts[i]));
        QVERIFY2(texts[i].endsWith("поэтому удалить её нельзя."), qPrintable(texts[i]));
        QVERIFY2(!texts[i].contains("foreign key", Qt::CaseInsensitive), qPrintable(texts[i]));
    }
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 2));
    // The refused rows stay in the database and in the dataset.
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM ServTp").toInt(), 4);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Wrk").toInt(), 1);
    // A service nobody uses goes.
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 4));
    dm.books.tbServTp.remove();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM ServTp").toInt(), 3);
}

// The program's saving process killed at random moments, a hundred times: the database stays sound and
// holds every order whose save had returned, each with its number, and no order without a number.
void TestDM::killedWhileSavingLosesNothing() {
    TempDatabase tmp;
    // The raw connection is closed so that only the helper process writes during the runs.
    tmp.closeRaw();
    // A fixed seed makes the kill delays repeat from run to run.
    QRandomGenerator random(20261216);
    QHash<int, QString> saved;
    const QStringList target =
        (tmp.isServer() ? QStringList{"--pg"} : QStringList()) + QStringList{tmp.path()};
    for (int run = 0; run < 100; ++run) {
        QProcess poster;
        poster.start(QStringLiteral(POST_ORDERS_PATH), target);
        QVERIFY(poster.waitForStarted());
        // Every other run is killed while it saves, counted from its first order saved (a slow start, as
        // under the sanitizers, would otherwise leave no time for saving); the others at any moment.
        if (run % 2 == 1) QVERIFY(poster.waitForReadyRead(60000));
        QThread::msleep(random.bounded(run % 2 == 1 ? 0 : 20, 120));
        ::kill(pid_t(poster.processId()), SIGKILL);
        QVERIFY(poster.waitForFinished());
        // The helper prints "key number" for each order whose save returned. Lines of any other
        // shape, such as the empty piece after the last newline, are skipped.
        for (const QByteArray& line : poster.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 2) saved.insert(parts[0].toInt(), QString::fromUtf8(parts[1]));
        }
    }
    // The hundred runs together must have reported at least 50 saved orders for the test to mean
    // anything.
    QVERIFY(saved.size() >= 50);
    Connection& db = tmp.raw();
    if (!tmp.isServer()) {
        // integrity_check returns "ok" for a sound file, and foreign_key_check returns no rows
        // when no reference is broken, so its scalar is NULL.
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        QCOMPARE(db.scalar("PRAGMA foreign_key_check").isNull(), true);
    }
    int found = 0;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QVariant n = db.scalar("SELECT N FROM Dvc WHERE DvcID = :id", {{"id", it.key()}});
        // The key is the failure text, naming the order whose stored number differs.
        QVERIFY2(n.toString() == it.value(), qPrintable(QString::number(it.key())));
        ++found;
    }
    QCOMPARE(found, saved.size());
    // A kill between storing an order and numbering it leaves neither.
    QCOMPARE(db.scalar("SELECT count(*) FROM Dvc WHERE N IS NULL OR N = ''").toInt(), 0);
    // Numbers are never shared, also across the kills.
    QCOMPARE(db.scalar("SELECT count(*) - count(DISTINCT N) FROM Dvc WHERE N IS NOT NULL").toInt(), 0);
}

// A backslash typed into an order reaches the database as typed, save after save, whatever the server
// session's standard_conforming_strings says.
void TestDM::backslashesStayAsTyped_data() {
    QTest::addColumn<QString>("setting");
    // The two server rows switch standard_conforming_strings off: one for the whole database, one
    // through the connection string's options. On a file they are skipped.
    QTest::newRow("as the database is") << "";
    QTest::newRow("server database default off") << "database";
    QTest::newRow("off in the connection string") << "string";
}

void TestDM::backslashesStayAsTyped() {
    QFETCH(QString, setting);
    TempDatabase tmp;
    if (!setting.isEmpty() && !tmp.isServer()) QSKIP("a server's setting");
    QString path = tmp.path();
    if (setting == "database")
        tmp.raw().exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                           .arg(tmp.raw().scalar("SELECT current_database()").toString()));
    else if (setting == "string")
        path += QStringLiteral(" options='-c standard_conforming_strings=off'");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, path, tmp.kind());
    QVERIFY(dm.ConnectDB());
    // In C++ escapes: the first is a, a backslash and b; the second adds quotes, a Cyrillic
    // letter, two backslashes, and a backslash before a quote.
    const QStringList typed = {QStringLiteral("a\\b"), QStringLiteral("a\\b 'в' \\\\ \\'")};
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.field("ClntNm").setValue(typed[0]);
    dm.orderList.qrLst.post();
    const QVariant key = dm.orderList.qrLst.field("DvcID").value();
    QCOMPARE(tmp.raw().scalar("SELECT ClntNm FROM Dvc WHERE DvcID = :k", {{"k", key}}).toString(), typed[0]);
    // Each edit saves the name in ClntNm and the name twice in ClntAdr, and both must come back
    // unchanged.
    for (const QString& name : typed) {
        dm.orderList.qrLst.edit();
        dm.orderList.qrLst.field("ClntNm").setValue(name);
        dm.orderList.qrLst.field("ClntAdr").setValue(name + name);
        dm.orderList.qrLst.post();
        QCOMPARE(tmp.raw().scalar("SELECT ClntNm FROM Dvc WHERE DvcID = :k", {{"k", key}}).toString(), name);
        QCOMPARE(tmp.raw().scalar("SELECT ClntAdr FROM Dvc WHERE DvcID = :k", {{"k", key}}).toString(),
                 name + name);
    }
    // Read back by the program, and found by the filter.
    dm.orderList.qrLst.setParam("pClntNm", QStringLiteral("%\\b 'в'%"));
    dm.orderList.qrLst.close();
    dm.orderList.qrLst.open();
    QCOMPARE(dm.orderList.qrLst.recordCount(), 1);
    QCOMPARE(dm.orderList.qrLst.field("ClntNm").asString(), typed[1]);
    QCOMPARE(dialogs.count(), 0);
}

// The database file replaced while the program works on it (a backup moved over it): every later save,
// delete and new receipt number is refused with the one message that tells to restart, and nothing is
// written into the file that was replaced or into the one now in its place.
void TestDM::replacedFileRefusesSaves() {
    if (TempDatabase::onServer()) QSKIP("a matter of database files");
    TempDatabase tmp;
    seedOrder(tmp.raw());
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('Sokolov')");
    // The raw connection is closed, so the data module's connection is the only one on the file.
    tmp.closeRaw();
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    dm.orderList.qrLst.edit();
    dm.orderList.qrLst.field("Nts").setValue(QStringLiteral("до замены"));
    dm.orderList.qrLst.post();
    QCOMPARE(dialogs.count(), 0);

    const QString replacement = tmp.dir() + "/copy.db";
    // A backup copy moved over the path with rename replaces the directory entry. The data
    // module's open connection is left on the old file.
    BackupDatabase(dm.DB, replacement);
    QCOMPARE(
        std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(tmp.path()).constData()),
        0);
    // Digest of the file now at the path, which no later save, delete or draw may change.
    const QByteArray before = fileDigest(tmp.path());

    dm.orderList.qrLst.edit();
    dm.orderList.qrLst.field("Nts").setValue(QStringLiteral("после замены"));
    dm.orderList.qrLst.post();
    QVERIFY(dm.books.tbBrnd.locate("BrndNm", "Sokolov"));
    dm.books.tbBrnd.remove();
    // Drawing a number writes Cfg, so the third refusal names tbCfg. The three messages come in
    // the order of the edit, the delete and the draw.
    QVERIFY(!dm.config.NextDocNumber());
    QCOMPARE(dialogs.count(), 3);
    const QStringList sets{"qrLst", "tbBrnd", "tbCfg"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(
            dialogs.texts()[i].startsWith(QStringLiteral("Не удалось сохранить изменения.\r%1: Файл базы "
                                                         "данных")
                                              .arg(sets[i])),
            qPrintable(dialogs.texts()[i]));
        QVERIFY2(dialogs.texts()[i].contains("заменён") && dialogs.texts()[i].contains("запустите её снова"),
                 qPrintable(dialogs.texts()[i]));
    }
    // Disconnecting first means anything the connection still held would have been written before
    // the digest is compared.
    dm.DisconnectDB();
    QCOMPARE(fileDigest(tmp.path()), before);
    Connection db;
    db.open(tmp.path());
    // The file in place still has the note made before the replacement and the brand that the
    // delete tried to remove.
    QCOMPARE(db.scalar("SELECT Nts FROM Dvc WHERE DvcID = 1").toString(), QStringLiteral("до замены"));
    QCOMPARE(db.scalar("SELECT count(*) FROM Brnd").toInt(), 1);
}

// Runs the tests with a core application only; no windows are created.
QTEST_GUILESS_MAIN(TestDM)
#include "test_dm.moc"
