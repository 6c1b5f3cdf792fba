// Start-up on a real database file: the splash, the failures that end the program, the main window.
#include "app/frm_splh.h"
#include "app/frm_wait.h"
#include "app/startup.h"
#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "controls/dbgrid.h"
#include "core/paths.h"
#include "core/programlock.h"
#include "data/dm.h"
#include "db/backup.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "scripteddialogs.h"
#include "settings/frm_cfg.h"
#include "tempdatabase.h"
#include "update/frm_about.h"
#include "update/paddedanswer.h"
#include "update/updreply.h"
#include "urlrecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The program's own service fails the test on any message box nobody expected, as a test's own do.
    void initTestCase() { failOnUnexpectedMessages(ProgramDialogs()); }
    void splashStatusOnly();
    void failuresEndWithOneMessage_data();
    void failuresEndWithOneMessage();
    void startsWithTheMainWindow();
    void backupFailureWarnsOnceAndStarts();
    void futureBackupDoesNotStopTodays();
    void storedUpdateShownAndOpenedFromTheToolBar();
};

// A second ShowSplash reuses the splash already up: the checks show that only its status text
// changes, while the empty name and the other description leave the first call's labels as they
// were. HideSplash clears frmSplh at once.
void TestStartup::splashStatusOnly() {
    ShowSplash("Gemvora", " Выполняется запуск...", "ПО для ювелирной мастерской", nullptr);
    TfrmSplh* first = frmSplh;
    QVERIFY(first && first->isVisible());
    ShowSplash(QString(), "Ещё немного", "другое описание", nullptr);
    QCOMPARE(frmSplh, first);
    QCOMPARE(frmSplh->pnlTxt->text(), QStringLiteral("Ещё немного"));
    QCOMPARE(frmSplh->lbAppDesc->text(), QStringLiteral("ПО для ювелирной мастерской"));
    QCOMPARE(frmSplh->lbAppNm->text(), QStringLiteral("Gemvora"));
    HideSplash();
    QVERIFY(frmSplh == nullptr);
    // Runs pending deleteLater requests now, because no event loop turns between slots to run
    // them, so the hidden splash is destroyed before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// damage says how the temporary database is spoiled: "missing" removes the file, "version"
// rewrites DBVer, and any other value is the name of a table to drop. kind is the expected
// Dialogs::Kind as an int, and text is a fragment the single message must contain.
void TestStartup::failuresEndWithOneMessage_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // For a missing database the message is expected to name the database file.
    QTest::newRow("no database") << "missing" << int(core::Dialogs::Kind::Error) << "gmv.db";
    QTest::newRow("other version") << "version" << int(core::Dialogs::Kind::Warning) << "Неверная версия БД.";
    // Tables read at the very end of the connection: once ended the program with no word at all.
    QTest::newRow("no settings table") << "Cfg" << int(core::Dialogs::Kind::Error) << "no such table: Cfg";
    QTest::newRow("no services table")
        << "ServTp" << int(core::Dialogs::Kind::Error) << "no such table: ServTp";
}

void TestStartup::failuresEndWithOneMessage() {
    QFETCH(QString, damage);
    QFETCH(int, kind);
    QFETCH(QString, text);
    TempDatabase tmp;
    if (damage == "missing") {
        QFile::remove(tmp.path());
    } else if (damage == "version") {
        tmp.raw().exec("UPDATE DBInfo SET DBVer = '20180318'");
    } else {
        // Foreign keys are switched off first so that SQLite does not refuse the drop of a table
        // that other tables reference.
        tmp.raw().exec("PRAGMA foreign_keys=OFF");
        tmp.raw().exec("DROP TABLE " + damage);
    }
    // The program's paths all point into the temporary folder, so the start reads the damaged file
    // and not a real one.
    const core::ProgramPaths paths = core::ProgramPaths::in(tmp.dir());
    ScriptedDialogs dialogs(ProgramDialogs());
    bool splashUp = false;
    // Wraps the scripted responder to record whether the splash was still shown at the moment the
    // message came. The responder in place before is kept and put back right after StartProgram,
    // so later rows and slots use it again.
    auto previous = ProgramDialogs().setResponder([&](const core::Dialogs::Message& m) {
        splashUp = frmSplh && frmSplh->isVisible();
        return dialogs.respond(m);
    });
    QVERIFY(!StartProgram(paths));
    ProgramDialogs().setResponder(previous);
    // Exactly one message: each failure is reported once, and StartProgram returns false after it.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(int(dialogs.messages()[0].kind), kind);
    QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("Gemvora"));
    QVERIFY2(dialogs.texts()[0].contains(text), qPrintable(dialogs.texts()[0]));
    // The message was raised over the splash, before the splash was taken down.
    QVERIFY(splashUp);
    // A failed start leaves neither a main window nor a data module behind, so the next row starts
    // from nothing.
    QVERIFY(frmMain == nullptr);
    QVERIFY(DM == nullptr);
    // Hides the splash here so that a start that failed with the splash still up does not carry it
    // into the next row.
    HideSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStartup::startsWithTheMainWindow() {
    TempDatabase tmp;
    // Two orders are seeded so that the list page has rows whose order and formatting can be
    // checked.
    tmp.raw().exec(
        "INSERT INTO Dvc (N, Dt, ClntNm, LSts) VALUES ('19-0001', '2019-09-13T00:00:00', 'Иванов', 1), "
        "('19-0002', '2019-09-14T00:00:00', 'Петров', 2)");
    const core::ProgramPaths paths = core::ProgramPaths::in(tmp.dir());
    ScriptedDialogs dialogs(ProgramDialogs());
    QVERIFY(StartProgram(paths));
    // A clean start raises no message at all, not even the backup warning.
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(frmSplh == nullptr);
    QVERIFY(frmMain && frmWait && frmCfg && frmHdBk && frmTreeHB && DM);
    // The settings window and both reference-book windows are created as children of the main
    // window.
    QCOMPARE(frmCfg->parentWidget(), frmMain);
    QCOMPARE(frmHdBk->parentWidget(), frmMain);
    QCOMPARE(frmTreeHB->parentWidget(), frmMain);
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Gemvora"));
    QCOMPARE(frmMain->pcMain->count(), 3);
    QCOMPARE(frmMain->pcMain->tabText(0), QStringLiteral("Список"));
    QCOMPARE(frmMain->pcMain->tabText(1), QStringLiteral("Подробно"));
    QCOMPARE(frmMain->pcMain->tabText(2), QStringLiteral("Касса"));
    // The list tab is the current one when the program has started.
    QCOMPARE(frmMain->pcMain->currentWidget(), frmMain->tsLst);
    QAbstractItemModel* model = frmMain->tsLst->dbgLst->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Принят", "Выдан", "№", "Тип", "Изготовитель", "Наименование", "Услуга",
                                  "Клиент", "Тел.", "Статус"}));
    QCOMPARE(model->rowCount(), 2);
    // Row 0 holds the later order, 19-0002, so the later order comes first. Column 9 shows that
    // order's status value 2 as its text rather than as the number.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("19-0002"));
    QCOMPARE(model->index(0, 9).data().toString(), QStringLiteral("В работе"));
    // Row 1 is the earlier order: its stored timestamp is shown as a day.month.year date without
    // the time.
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("13.09.2019"));
    // The day's copy of the database was made beside it.
    QCOMPARE(QDir(paths.backupDir).entryList(QDir::Files).size(), 1);
    // The one file in the backup folder carries the gmv- prefix of the automatic copies.
    QVERIFY(QDir(paths.backupDir).entryList(QDir::Files)[0].startsWith("gmv-"));
    // StopProgram tears down every global that the start created, leaving the state the failure
    // slots also expect.
    StopProgram();
    QVERIFY(frmMain == nullptr && frmWait == nullptr && frmCfg == nullptr && frmHdBk == nullptr &&
            frmTreeHB == nullptr && DM == nullptr);
}

// A copy that cannot be made is told once; the program starts all the same.
void TestStartup::backupFailureWarnsOnceAndStarts() {
    TempDatabase tmp;
    const core::ProgramPaths paths = core::ProgramPaths::in(tmp.dir());
    QFile blocker(paths.backupDir); // a file where the folder of copies should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedDialogs dialogs(ProgramDialogs());
    // Start still returns true: the failed copy is only warned about, and the one warning mentions
    // Backup.
    QVERIFY(StartProgram(paths));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    QVERIFY2(dialogs.texts()[0].contains("Backup"), qPrintable(dialogs.texts()[0]));
    // The wait window is left hidden even though the backup step failed.
    QVERIFY(frmMain && !frmWait->isVisible());
    StopProgram();
}

// The stored answer of the update check is loaded at start: a newer version shows the tool bar's icon,
// whose click opens the update page; the running program holds its folder's lock.
void TestStartup::storedUpdateShownAndOpenedFromTheToolBar() {
    TempDatabase tmp;
    // The stored update answer is written padded, as the program keeps it in DBInfo.UChk. Its
    // version is far enough ahead to count as newer than the running program.
    tmp.raw().exec(
        "UPDATE DBInfo SET UChk = :a",
        {{"a", update::PadAnswer(update::MakeUpdAnswer("2099.1.1.1", "https://example.org/get", 4))}});
    const core::ProgramPaths paths = core::ProgramPaths::in(tmp.dir());
    ScriptedDialogs dialogs(ProgramDialogs());
    QVERIFY(StartProgram(paths));
    QVERIFY(frmAbout && frmAbout->updateAnnounced());
    QVERIFY(frmMain->updateIconShown());
    // A second lock on the same folder cannot be taken exclusively while the program runs. After
    // StopProgram, on the last line of this slot, it can.
    core::ProgramLock updater;
    QVERIFY(!updater.tryLock(tmp.dir(), core::ProgramLock::Mode::Exclusive));

    UrlRecorder recorder;
    // Routes https URLs to the recorder, so the click is captured instead of opening a browser.
    // The handler is removed before the check, so it cannot outlive the slot.
    QDesktopServices::setUrlHandler("https", &recorder, "openUrl");
    frmMain->show();
    // The window must be exposed before the click, or the mouse event would not reach the icon.
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QTest::mouseClick(frmMain->imgUpdAvl, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://example.org/get")});
    StopProgram();
    // StopProgram also destroys the about window that held the announcement.
    QVERIFY(frmAbout == nullptr);
    QVERIFY(updater.tryLock(tmp.dir(), core::ProgramLock::Mode::Exclusive));
}

// A copy dated years ahead (the clock was wrong once) stops no copy: today's is made, and the one from
// the future is told about in one warning.
void TestStartup::futureBackupDoesNotStopTodays() {
    TempDatabase tmp;
    const core::ProgramPaths paths = core::ProgramPaths::in(tmp.dir());
    QVERIFY(QDir().mkpath(paths.backupDir));
    // The copy in the backup folder is named for a date five years ahead, using the program's own
    // naming rule, so start finds it as one of its own copies.
    const QString future = rules::autobackup::fileName(QDate::currentDate().addYears(5));
    QVERIFY(QFile::copy(tmp.path(), QDir(paths.backupDir).filePath(future)));
    ScriptedDialogs dialogs(ProgramDialogs());
    QVERIFY(StartProgram(paths));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    // The one warning names the file from the future.
    QVERIFY2(dialogs.texts()[0].contains(future), qPrintable(dialogs.texts()[0]));
    // Today's copy is still made, and the future copy is left in place rather than removed.
    QVERIFY(QFile::exists(QDir(paths.backupDir).filePath(rules::autobackup::fileName(QDate::currentDate()))));
    QVERIFY(QFile::exists(QDir(paths.backupDir).filePath(future)));
    StopProgram();
}

// QTEST_MAIN creates a full QApplication, which these tests need because they show real windows.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
