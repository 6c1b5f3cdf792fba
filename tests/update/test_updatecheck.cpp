// The update check and the about window over a real database, against a local HTTP server.
#include "data/dm.h"
#include "localhttpserver.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"
#include "update/frm_about.h"
#include "update/paddedanswer.h"
#include "update/updreply.h"
#include "urlrecorder.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

using namespace update;

// Each test gets a fresh database, scripted dialogs, local HTTP server and program folder from
// init. The about window is built on demand by makeWindow and reads its clock from m_now, so tests
// move time by assigning that field.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedAnswerShown_data();
    void storedAnswerShown();
    void newerAnswerStoredAndShown();
    void sameFileIdRefreshesOnlyTheDate();
    void badAnswersStoreNothing_data();
    void badAnswersStoreNothing();
    void questionCarriesTheProgramsValues();
    void timerAsksOnlyAfterTwelveHours();
    void timerPausedWhileTheWindowIsOpen();
    void showingReloadsTheStoredAnswer();
    void updatePageOpensOnlyWhenAnnounced();
    void networkCheckSwitchedOff();
    void checkRunningAtTheEndIsCancelled();
    void refusedStoreShowsNoMessage();

private:
    void makeWindow(int timeoutMs = 5000, bool networkCheck = true, const QString& serverUrl = {});
    void storeAnswer(const QByteArray& answer, const QDateTime& when);
    QByteArray storedAnswer();
    QDateTime storedDate();
    void clickCheck();

    // The database used by this test, reachable through raw() as a second connection next to
    // m_dm's.
    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The window is built on this object's config query, so it must be destroyed before it.
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_programDir;
    // A link to the real program inside a folder with spaces and query characters in its name.
    QString m_programFile;
    // The only clock the window sees; a fixed UTC moment, so stored dates compare exactly.
    QDateTime m_now;
    std::unique_ptr<TfrmAbout> m_about;
    // Each value updateIconChanged has emitted, in order.
    QList<bool> m_iconStates;
};

namespace {

const QString OwnVersion = QStringLiteral(GMV_VERSION);

// Builds an answer in the form the server sends, for the given version, update page and file id.
QByteArray answer(const QString& version, qint64 fileId, const QString& page = "https://example.org/new") {
    return update::MakeUpdAnswer(version, page, fileId);
}

// A version above the program's own.
QString newerVersion() {
    return QStringLiteral("2099.1.1.1");
}

} // namespace

void TestUpdateCheck::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    // Every test fails early if the database cannot be opened.
    QVERIFY(m_dm->ConnectDB());
    m_server = std::make_unique<LocalHttpServer>();
    // The program lies in a folder whose name a raw address could not carry.
    m_programDir = std::make_unique<QTemporaryDir>();
    const QString folder = m_programDir->filePath(QStringLiteral("Моя папка & #1"));
    QVERIFY(QDir().mkpath(folder));
    m_programFile = folder + QStringLiteral("/gmv");
    // The hash sent with the question is read through this link, so it must equal the real
    // program's MD5.
    QVERIFY(QFile::link(QStringLiteral(GMV_PROGRAM_FILE), m_programFile));
    m_now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    m_iconStates.clear();
}

// The window goes first because it holds references to the dialogs and to the data module's query;
// the database goes last.
void TestUpdateCheck::cleanup() {
    m_about.reset();
    m_dm.reset();
    m_server.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

// An empty serverUrl means the local server; the refused-connection case passes its own address.
void TestUpdateCheck::makeWindow(int timeoutMs, bool networkCheck, const QString& serverUrl) {
    update::UpdateCheckSettings settings;
    settings.serverUrl = serverUrl.isEmpty() ? m_server->url() : serverUrl;
    settings.networkCheck = networkCheck;
    settings.timeoutMs = timeoutMs;
    // The clock lambda reads m_now on every call, so later changes to m_now reach a window that
    // already exists.
    m_about = std::make_unique<TfrmAbout>(nullptr, *m_dialogs, m_dm->config.qrDBInfo, settings, m_programFile,
                                          [this] { return m_now; });
    connect(m_about.get(), &TfrmAbout::updateIconChanged, this, [this](bool on) { m_iconStates << on; });
}

// Writes past the window in the padded form the program stores; an invalid date is written as
// NULL.
void TestUpdateCheck::storeAnswer(const QByteArray& answer, const QDateTime& when) {
    m_tmp->raw().exec(
        "UPDATE DBInfo SET UChk = :a, UChkDt = :d",
        {{"a", update::PadAnswer(answer)}, {"d", when.isValid() ? QVariant(when) : QVariant()}});
}

QByteArray TestUpdateCheck::storedAnswer() {
    return update::UnpadAnswer(m_tmp->raw().scalar("SELECT UChk FROM DBInfo").toByteArray());
}

// The window's query still holds the row it last read, so it is refreshed first; the stored fields
// are then taken as UTC so they compare with m_now.
QDateTime TestUpdateCheck::storedDate() {
    m_dm->config.qrDBInfo.refresh();
    const QDateTime d = m_dm->config.qrDBInfo.field("UChkDt").asDateTime();
    return d.isValid() ? QDateTime(d.date(), d.time(), Qt::UTC) : d;
}

// Clicks "Проверить" and waits until the check has ended.
void TestUpdateCheck::clickCheck() {
    QVERIFY(m_about->lbChkUpd->isEnabled());
    QTest::mouseClick(m_about->lbChkUpd, Qt::LeftButton);
    // The check runs asynchronously, so this polls for up to 15 seconds until no check is left
    // running.
    QTRY_COMPARE_WITH_TIMEOUT(m_about->check().runningChecks(), 0, 15000);
    QVERIFY(m_about->lbChkUpd->isEnabled());
}

void TestUpdateCheck::storedAnswerShown_data() {
    QTest::addColumn<QString>("version"); // empty: nothing stored
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("announced");
    QTest::newRow("nothing stored") << QString() << "Обновлений нет" << false;
    QTest::newRow("own version") << OwnVersion << "Обновлений нет" << false;
    QTest::newRow("newer version") << newerVersion() << "Доступно обновление" << true;
    // An older version than the program's own announces nothing.
    QTest::newRow("older version") << "2018.9.19.908"
                                   << "Обновлений нет" << false;
}

void TestUpdateCheck::storedAnswerShown() {
    QFETCH(QString, version);
    QFETCH(QString, text);
    QFETCH(bool, announced);
    const QDateTime checked = m_now.addSecs(-3600);
    if (!version.isEmpty()) storeAnswer(answer(version, 3), checked);
    makeWindow();
    QCOMPARE(m_about->lbVer->text(), OwnVersion);
    QCOMPARE(m_about->lbUpd->text(), text);
    QCOMPARE(m_about->updateAnnounced(), announced);
    // The label is bold when there is no update and plain when one is announced; only an announced
    // update shows the pointing hand.
    QCOMPARE(m_about->lbUpd->font().bold(), !announced);
    QCOMPARE(m_about->lbUpd->cursor().shape(), announced ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(m_about->lbChkDt->text(),
             version.isEmpty()
                 ? QString()
                 : "проверено " + QLocale().toString(checked.toLocalTime(), QLocale::ShortFormat));
    // Opening the window shows only the stored answer and sends no request.
    QVERIFY(m_server->requests().isEmpty());
}

void TestUpdateCheck::newerAnswerStoredAndShown() {
    // The program's own version is stored with file id 5, three days old.
    storeAnswer(answer(OwnVersion, 5), m_now.addDays(-3));
    makeWindow();
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Обновлений нет"));
    const QByteArray newer = answer(newerVersion(), 6, "https://example.org/get");
    m_server->respond(200, newer);
    // The clock moves two minutes, so the stored date must be the moment of the check, not of
    // opening the window.
    m_now = m_now.addSecs(120);

    QTest::mouseClick(m_about->lbChkUpd, Qt::LeftButton);
    // While the check runs its link is off and the date says so.
    QVERIFY(!m_about->lbChkUpd->isEnabled());
    QCOMPARE(m_about->lbChkDt->text(), QStringLiteral("выполняется проверка..."));
    QTRY_COMPARE_WITH_TIMEOUT(m_about->check().runningChecks(), 0, 15000);

    QCOMPARE(storedAnswer(), newer);
    // The raw column holds the padded form, not the bare answer.
    QCOMPARE(m_tmp->raw().scalar("SELECT UChk FROM DBInfo").toByteArray(), update::PadAnswer(newer));
    QCOMPARE(storedDate(), m_now);
    QCOMPARE(m_about->check().updInfo.FileID, 6);
    QCOMPARE(m_about->check().updInfo.UpdPageURL, QStringLiteral("https://example.org/get"));
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Доступно обновление"));
    QVERIFY(m_about->updateAnnounced());
    // The last icon state emitted is on.
    QCOMPARE(m_iconStates.last(), true);
    QCOMPARE(m_about->lbChkDt->text(),
             "проверено " + QLocale().toString(m_now.toLocalTime(), QLocale::ShortFormat));
}

// Both passes answer with a newer version, first with file id 6 (equal to the stored one) and then
// 2 (lower); in both only the date changes, so a file id not above the stored one is never taken.
void TestUpdateCheck::sameFileIdRefreshesOnlyTheDate() {
    const QByteArray stored = answer(OwnVersion, 6);
    storeAnswer(stored, m_now.addDays(-3));
    makeWindow();
    for (qint64 id : {6, 2}) {
        m_server->respond(200, answer(newerVersion(), id));
        m_now = m_now.addSecs(60);
        clickCheck();
        QCOMPARE(storedAnswer(), stored);
        QCOMPARE(storedDate(), m_now);
        QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Обновлений нет"));
        QCOMPARE(m_about->check().status(), update::TUpdateCheck::Done);
    }
}

// The expected end state is not uniform: a refused connection ends Done even with nothing stored,
// while an error page or a missing Data section ends Failed when nothing was stored before.
void TestUpdateCheck::badAnswersStoreNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stored"); // a stored answer is there before
    QTest::addColumn<int>("status");  // the check's state at the end
    const int done = update::TUpdateCheck::Done;
    const int failed = update::TUpdateCheck::Failed;
    QTest::newRow("refused connection") << "refused" << true << done;
    QTest::newRow("refused connection, nothing stored") << "refused" << false << done;
    QTest::newRow("slow server") << "slow" << true << done;
    QTest::newRow("error page") << "404" << true << done;
    QTest::newRow("error page, nothing stored") << "404" << false << failed;
    QTest::newRow("not a zlib stream") << "garbage" << true << done;
    QTest::newRow("zlib bomb") << "bomb" << true << done;
    QTest::newRow("no Data section") << "nosection" << true << done;
    QTest::newRow("no Data section, nothing stored") << "nosection" << false << failed;
    QTest::newRow("FileID not a number") << "fileid" << true << done;
    QTest::newRow("version of the wrong shape") << "version" << true << done;
}

void TestUpdateCheck::badAnswersStoreNothing() {
    QFETCH(QString, kind);
    QFETCH(bool, stored);
    QFETCH(int, status);
    const QByteArray before = stored ? answer(OwnVersion, 5) : QByteArray();
    const QDateTime beforeDate = stored ? m_now.addDays(-2) : QDateTime();
    if (stored) storeAnswer(before, beforeDate);

    QString serverUrl;
    if (kind == "refused") {
        // The listener takes a free port and is destroyed at the end of this block, so by the time
        // the check connects nothing listens there.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        serverUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    } else if (kind == "slow") {
        // The server never replies, and the 300 ms timeout given below ends the check.
        m_server->hang();
    } else if (kind == "404") {
        m_server->respond(404, "<html><body>Not Found</body></html>");
    } else if (kind == "garbage") {
        // Plain text that is not deflated at all.
        m_server->respond(200, "[Data]\nProgActVer=2099.1.1.1\nFileID=99\n");
    } else if (kind == "bomb") {
        // A properly deflated answer padded out to more than a megabyte once inflated; it must be
        // rejected like the others.
        m_server->respond(200, update::DeflateZlib("[Data]\nProgActVer=2099.1.1.1\nFileID=99\n" +
                                                   QByteArray(1024 * 1024, ' ')));
    } else if (kind == "nosection") {
        m_server->respond(200, update::DeflateZlib("[Other]\nProgActVer=2099.1.1.1\nFileID=99\n"));
    } else if (kind == "fileid") {
        // FileID with a letter in front, "x99".
        m_server->respond(200, update::DeflateZlib("[Data]\nProgActVer=2099.1.1.1\nFileID=x99\n"));
    } else if (kind == "version") {
        // A version of three parts instead of four.
        m_server->respond(200, update::DeflateZlib("[Data]\nProgActVer=2099.1.1\nFileID=99\n"));
    }
    makeWindow(kind == "slow" ? 300 : 5000, true, serverUrl);
    // Time moves ten minutes, so an answer stored by mistake would show a new date.
    m_now = m_now.addSecs(600);
    clickCheck();

    QCOMPARE(storedAnswer(), before);
    QCOMPARE(storedDate(), beforeDate);
    QCOMPARE(int(m_about->check().status()), status);
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Обновлений нет"));
    QVERIFY(!m_about->updateAnnounced());
    // The date label is empty only when nothing was stored before or the check failed; e.g. a
    // stored answer and a Done status keep the old date shown.
    QCOMPARE(m_about->lbChkDt->text().isEmpty(), !stored || status == update::TUpdateCheck::Failed);
}

// p3 is checked only for its length of 8, p4 is the version, p5 the program's folder and p6 the
// MD5 of the program file.
void TestUpdateCheck::questionCarriesTheProgramsValues() {
    makeWindow();
    m_server->respond(200, answer(OwnVersion, 1));
    clickCheck();
    QCOMPARE(m_server->requests().size(), 1);
    const QString target = m_server->requests().first();
    QVERIFY2(target.startsWith("/upd_chk.php?p1=Gemvora&p2="), qPrintable(target));
    // The folder goes with its spaces as "*" and everything else a query cannot carry encoded.
    const QString folder = QFileInfo(m_programFile).absolutePath() + "/";
    QString starred = folder;
    starred.replace(' ', '*');
    // Spaces become "*" before encoding, so the folder ".../Моя папка & #1/" is sent as
    // ".../Моя*папка*&*#1/" with "&" as %26, "#" as %23 and the Cyrillic letters encoded, while
    // "*" and "/" stay as they are.
    QVERIFY2(target.contains("&p5=" + QString::fromLatin1(QUrl::toPercentEncoding(starred, "*/")) + "&p6="),
             qPrintable(target));
    // A raw space, "#" or "& " would cut or split the query.
    QVERIFY(!target.contains(' ') && !target.contains('#') && !target.contains("& "));
    const QUrlQuery query(QUrl("http://h" + target));
    QCOMPARE(query.queryItemValue("p4"), OwnVersion);
    QCOMPARE(query.queryItemValue("p5", QUrl::FullyDecoded), starred);
    QCOMPARE(query.queryItemValue("p3").size(), 8);
    QFile program(m_programFile);
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(
        query.queryItemValue("p6"),
        QString::fromLatin1(QCryptographicHash::hash(program.readAll(), QCryptographicHash::Md5).toHex()));
}

void TestUpdateCheck::timerAsksOnlyAfterTwelveHours() {
    // Stored 11 hours ago, so the timer does not ask yet.
    storeAnswer(answer(OwnVersion, 5), m_now.addSecs(-11 * 3600));
    makeWindow();
    m_server->respond(200, answer(OwnVersion, 5));
    m_about->tmrUpdChkTimer();
    QCOMPARE(m_about->check().runningChecks(), 0);
    QVERIFY(m_server->requests().isEmpty());
    // Skipping a check still leaves the timer running.
    QVERIFY(m_about->tmrUpdChk->isActive());
    // The link asks at any time.
    clickCheck();
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(storedDate(), m_now);

    // One second short of twelve hours after the clicked check, the timer still does not ask; one
    // second later it does.
    m_now = m_now.addSecs(12 * 3600 - 1);
    m_about->tmrUpdChkTimer();
    QCOMPARE(m_about->check().runningChecks(), 0);
    m_now = m_now.addSecs(1);
    m_about->tmrUpdChkTimer();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_about->check().runningChecks(), 0, 15000);
    const int interval = m_about->tmrUpdChk->interval();
    // After the check the timer is rearmed with an interval between 10 and 50 minutes, in steps of
    // 5 minutes.
    QVERIFY(interval >= 10 * 60 * 1000 && interval <= 50 * 60 * 1000 && interval % (5 * 60 * 1000) == 0);
}

void TestUpdateCheck::timerPausedWhileTheWindowIsOpen() {
    makeWindow();
    m_server->respond(200, answer(OwnVersion, 5));
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    // With the window shown, a 1 ms timer shot still sends nothing during the 100 ms wait.
    m_about->tmrUpdChk->start(1);
    QTest::qWait(100);
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_about->check().runningChecks(), 0);

    QTest::mouseClick(m_about->btDtlsOK, Qt::LeftButton);
    QVERIFY(!m_about->isVisible());
    // Once the window is closed with OK, the same shot asks the server.
    m_about->tmrUpdChk->start(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_about->check().runningChecks(), 0, 15000);
}

void TestUpdateCheck::showingReloadsTheStoredAnswer() {
    makeWindow();
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Обновлений нет"));
    // Another workstation stored a newer answer meanwhile.
    storeAnswer(answer(newerVersion(), 8), m_now);
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Доступно обновление"));
    QVERIFY(m_server->requests().isEmpty());
    m_about->accept();
}

void TestUpdateCheck::updatePageOpensOnlyWhenAnnounced() {
    UrlRecorder recorder;
    // https links opened through QDesktopServices go to the recorder instead of a browser.
    QDesktopServices::setUrlHandler("https", &recorder, "openUrl");
    storeAnswer(answer(OwnVersion, 5, "https://example.org/same"), m_now);
    makeWindow();
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
    // With no update announced, clicking the label opens nothing.
    QTest::mouseClick(m_about->lbUpd, Qt::LeftButton);
    QVERIFY(recorder.opened.isEmpty());

    storeAnswer(answer(newerVersion(), 6, "https://example.org/get"), m_now);
    // Hiding and showing again reloads the newer answer just stored.
    m_about->hide();
    m_about->show();
    QTest::mouseClick(m_about->lbUpd, Qt::LeftButton);
    QTest::mouseClick(m_about->lbURL, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    // The label opens the announced page, then the address label opens its own text.
    QCOMPARE(recorder.opened, (QList<QUrl>{QUrl("https://example.org/get"), QUrl(m_about->lbURL->text())}));
}

// The stored answer is 30 days old, yet neither the link nor the timer asks the server.
void TestUpdateCheck::networkCheckSwitchedOff() {
    storeAnswer(answer(newerVersion(), 5), m_now.addDays(-30));
    makeWindow(5000, false);
    m_server->respond(200, answer(OwnVersion, 9));
    clickCheck();
    m_about->tmrUpdChkTimer();
    QCOMPARE(m_about->check().runningChecks(), 0);
    QVERIFY(m_server->requests().isEmpty());
    // The label still comes from the stored answer.
    QCOMPARE(m_about->lbUpd->text(), QStringLiteral("Доступно обновление"));
}

void TestUpdateCheck::checkRunningAtTheEndIsCancelled() {
    m_server->hang();
    // Far longer than the test may run: only the cancelling can end this check in time.
    makeWindow(600000);
    QTest::mouseClick(m_about->lbChkUpd, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 15000);
    QCOMPARE(m_about->check().runningChecks(), 1);
    // Destroying the window while the server hangs must end the check without storing anything.
    m_about.reset();
    QCOMPARE(storedAnswer(), QByteArray());
}

// The timer's check stores its answer while nobody looks: when the save is refused (another workstation
// holds the row locked) no message box comes up, the stored answer stays and the check ends.
void TestUpdateCheck::refusedStoreShowsNoMessage() {
    const QByteArray stored = answer(OwnVersion, 5);
    storeAnswer(stored, m_now.addDays(-3));
    // A 200 ms busy timeout is set and the connection made again, so the save waiting on the
    // locked row gives up quickly.
    m_dm->DB.setOptions({.busyTimeoutMs = 200});
    QVERIFY(m_dm->ConnectDB());
    makeWindow();
    m_server->respond(200, answer(newerVersion(), 8));
    db::Connection& other = m_tmp->raw();
    // The second connection opens a transaction and writes the DBInfo row, holding it until the
    // rollback below.
    other.begin(true);
    other.exec("UPDATE DBInfo SET DBVer = DBVer");
    m_about->tmrUpdChkTimer();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_about->check().runningChecks(), 0, 15000);
    other.rollback();
    // The scripted dialogs counted no message box.
    QCOMPARE(m_dialogs->count(), 0);
    QCOMPARE(storedAnswer(), stored);
    QCOMPARE(m_about->check().status(), update::TUpdateCheck::Done);
}

QTEST_MAIN(TestUpdateCheck)
#include "test_updatecheck.moc"
