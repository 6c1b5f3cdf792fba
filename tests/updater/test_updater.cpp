// The updater against a temporary program folder holding an older program, its database (a file, or a
// server named by gmv.conn) and its receipt template; the version block of the real built program.
#include "core/programlock.h"
#include "core/versionblock.h"
#include "db/connection.h"
#include "db/schemarevision.h"
#include "revisionone.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"
#include "update/programversion.h"
#include "update/updreply.h"
#include "updater/frm_main.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

const QString OwnVersion = QStringLiteral(GMV_VERSION);
const QString OldVersion = QStringLiteral("2018.9.19.908");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The built program with another version written into its version block.
QByteArray programOfVersion(const QString& version) {
    QByteArray bytes = readFile(QStringLiteral(GMV_PROGRAM_FILE));
    const QByteArray from = "FileVersion=" + OwnVersion.toLatin1();
    const QByteArray to = ("FileVersion=" + version.toLatin1()).leftJustified(from.size(), ' ');
    const qsizetype at = bytes.indexOf(from);
    if (at < 0 || to.size() != from.size()) return {};
    bytes.replace(at, from.size(), to);
    return bytes;
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void versionBlockOfTheBuiltProgram();
    void programLockModes();
    void fullRun_data();
    void fullRun();
    void secondRunIsRefused();
    void folderWithoutProgramThenAnother();
    void runningProgramKeepsItsFile();
    void interruptedAfterTheTemporaryFile();
    void windowAnswersWhileAStepWorks();
    void failedStagingLeavesEverything_data();
    void failedStagingLeavesEverything();
    void databaseOfTheFirstRevision();
    void databaseOfAnUnknownVersion();
    void databaseThatCannotBeOpened();
    void commandLine_data();
    void commandLine();
    void makeAnswer();

private:
    QString folder() const { return m_tmp->dir(); }
    QString exe() const { return folder() + "/gmv"; }
    void startWizard();
    // Presses "Далее >>" on the folder page with the folder given, and waits for the run to end.
    void runIn(const QString& dir);
    // Presses "Далее >>" and waits for the run it starts to end.
    void pressNext();
    QString dbMark();
    QStringList leftovers() const;
    // After a refusal that leaves only closing: the log page, "Далее >>" off, and a close button that
    // ends the wizard.
    void onlyClosingIsLeft();
    // Puts a database of the schema's first revision with the previous version mark in place of the
    // folder's database.
    void useRevisionOne(RevisionOneDatabase& old);

    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<updater::TfrmMain> m_wizard;
    QByteArray m_oldProgram;
};

void TestUpdater::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    if (m_tmp->isServer()) writeFile(folder() + "/gmv.conn", m_tmp->path().toUtf8() + "\n");
    m_tmp->raw().exec("UPDATE DBInfo SET DBVer = '20180318'");
    m_tmp->closeRaw();
    m_oldProgram = programOfVersion(OldVersion);
    QVERIFY(!m_oldProgram.isEmpty());
    writeFile(exe(), m_oldProgram);
    QVERIFY(QFile::setPermissions(exe(), QFile::permissions(exe()) | QFileDevice::ExeOwner));
}

void TestUpdater::cleanup() {
    m_wizard.reset();
    QApplication::restoreOverrideCursor();
    m_dialogs.reset();
    m_tmp.reset();
}

void TestUpdater::startWizard() {
    m_wizard = std::make_unique<updater::TfrmMain>(*m_dialogs);
    m_wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
    QCOMPARE(m_wizard->pcMain->currentIndex(), 0);
    QTest::mouseClick(m_wizard->btNext, Qt::LeftButton);
    QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
    QVERIFY(m_wizard->mUpdLog->toPlainText().isEmpty());
}

void TestUpdater::runIn(const QString& dir) {
    m_wizard->deDir->setText(dir);
    pressNext();
}

void TestUpdater::pressNext() {
    QTest::mouseClick(m_wizard->btNext, Qt::LeftButton);
    // A bound that only proves the run does not hang.
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard->isRunning(), 120000);
}

QString TestUpdater::dbMark() {
    const QString mark = m_tmp->raw().scalar("SELECT DBVer FROM DBInfo").toString();
    m_tmp->closeRaw();
    return mark;
}

void TestUpdater::onlyClosingIsLeft() {
    QCOMPARE(m_wizard->pcMain->currentIndex(), 2);
    QVERIFY(!m_wizard->btNext->isEnabled());
    QVERIFY(m_wizard->isVisible());
    QVERIFY(m_wizard->btClose->isVisible());
    QVERIFY(m_wizard->btClose->hasFocus());
    QTest::keyClick(m_wizard->btClose, Qt::Key_Space);
    QVERIFY(!m_wizard->isVisible());
}

// Temporary files the updater left in the folder.
QStringList TestUpdater::leftovers() const {
    return QDir(folder()).entryList({".gmv*", ".mrp1*"}, QDir::Files | QDir::Hidden);
}

void TestUpdater::versionBlockOfTheBuiltProgram() {
    const QMap<QString, QString> block = core::ReadVersionBlock(GMV_PROGRAM_FILE);
    QCOMPARE(block.value("FileVersion"), OwnVersion);
    QCOMPARE(block.value("ProductName"), QStringLiteral("Gemvora"));
    QCOMPARE(update::ProgramVersionText(GMV_PROGRAM_FILE), OwnVersion);
    // A program without a block, a file that is not a program, a cut-off program, no file at all.
    const QString truncated = folder() + "/cut";
    writeFile(truncated, readFile(GMV_PROGRAM_FILE).left(4096));
    const QString text = folder() + "/text";
    writeFile(text, "FileVersion=1.2.3.4\n");
    for (const QString& file :
         {QCoreApplication::applicationFilePath(), text, truncated, folder() + "/none"}) {
        QVERIFY2(core::FileVersionOf(file).isEmpty(), qPrintable(file));
        QCOMPARE(update::ProgramVersionText(file), QStringLiteral("0000.00.00.0000"));
    }
    // The updater carries the program of this build, and its digest-checked copy has the same version.
    TestDialogs dialogs;
    updater::TfrmMain wizard(dialogs);
    QCOMPARE(wizard.carriedVersion(), OwnVersion);
    QVERIFY(wizard.Label3->text().startsWith("Эта программа обновит Gemvora до версии " +
                                             OwnVersion.section('.', 0, 2) + "\nНовое в этой версии:"));
}

void TestUpdater::programLockModes() {
    core::ProgramLock first, second, updater;
    QVERIFY(first.tryLock(folder(), core::ProgramLock::Mode::Shared));
    QVERIFY(second.tryLock(folder(), core::ProgramLock::Mode::Shared));
    QVERIFY(!updater.tryLock(folder(), core::ProgramLock::Mode::Exclusive));
    first.release();
    QVERIFY(!updater.tryLock(folder(), core::ProgramLock::Mode::Exclusive));
    second.release();
    QVERIFY(updater.tryLock(folder(), core::ProgramLock::Mode::Exclusive));
    QVERIFY(!first.tryLock(folder(), core::ProgramLock::Mode::Shared));
}

void TestUpdater::fullRun_data() {
    QTest::addColumn<bool>("oldTemplate");
    QTest::addColumn<bool>("oldBackup");
    QTest::newRow("no template yet") << false << false;
    QTest::newRow("template kept as backup") << true << false;
    QTest::newRow("backup from an earlier run") << true << true;
}

void TestUpdater::fullRun() {
    QFETCH(bool, oldTemplate);
    QFETCH(bool, oldBackup);
    const QString tpl = folder() + "/mrp1.lrf";
    const QString backup = folder() + "/mrp1-old-190926.lrf";
    if (oldTemplate) writeFile(tpl, "old template");
    if (oldBackup) writeFile(backup, "older backup");

    startWizard();
    bool updated = false;
    connect(m_wizard.get(), &updater::TfrmMain::updated, this, [&] { updated = true; });
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());

    QCOMPARE(m_dialogs->count(), 1);
    const core::Dialogs::Message done = m_dialogs->messages().first();
    QCOMPARE(done.kind, core::Dialogs::Kind::Information);
    QCOMPARE(done.caption, QStringLiteral("Обновление завершено."));
    QCOMPARE(done.text, QStringLiteral("Обновление прошло успешно!"));
    QVERIFY(updated);
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(
        m_wizard->mUpdLog->toPlainText(),
        QStringList({"Проверка текущей версии Gemvora...", "Подключение к БД... - OK", "Проверка БД... - OK",
                     "Подготовка файла " + exe() + "... - OK", "Подготовка файла " + tpl + "... - OK",
                     "Обновление БД... - OK", "Смена пароля БД не требуется - пропущено",
                     "Обновление файла " + exe() + "... - OK",
                     "Выполняется обновление бланков отчетов ... - OK"})
            .join('\n'));

    QFile payload(":/payload/gmv");
    QVERIFY(payload.open(QIODevice::ReadOnly));
    QCOMPARE(readFile(exe()), payload.readAll());
    QCOMPARE(core::FileVersionOf(exe()), OwnVersion);
    QVERIFY(QFileInfo(exe()).isExecutable());
    QCOMPARE(readFile(tpl), readFile(":/payload/mrp1.lrf"));
    QVERIFY(readFile(tpl).startsWith("<?xml"));
    QCOMPARE(QFileInfo::exists(backup), oldTemplate);
    if (oldTemplate) QCOMPARE(readFile(backup), QByteArray(oldBackup ? "older backup" : "old template"));
    QCOMPARE(dbMark(), QStringLiteral("20180427"));
    QVERIFY(leftovers().isEmpty());
    // The program may start again.
    core::ProgramLock program;
    QVERIFY(program.tryLock(folder(), core::ProgramLock::Mode::Shared));
}

void TestUpdater::secondRunIsRefused() {
    startWizard();
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    QCOMPARE(core::FileVersionOf(exe()), OwnVersion);
    const QByteArray updated = readFile(exe());

    startWizard();
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    const core::Dialogs::Message refused = m_dialogs->messages().last();
    QCOMPARE(refused.kind, core::Dialogs::Kind::Warning);
    QCOMPARE(refused.caption, QStringLiteral("Ошибка обновления."));
    QCOMPARE(refused.text, "Это обновление применяется к версиям до <" + OwnVersion +
                               ">, а обнаружена версия <" + OwnVersion + ">!");
    QCOMPARE(readFile(exe()), updated);
    onlyClosingIsLeft();
}

void TestUpdater::folderWithoutProgramThenAnother() {
    startWizard();
    QTemporaryDir empty;
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(empty.path());
    QCOMPARE(m_dialogs->texts(), QStringList{"В папке " + empty.path() + " программа не найдена!"});
    QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
    QVERIFY(m_wizard->btNext->isEnabled());
    QCOMPARE(m_wizard->mUpdLog->toPlainText(), QStringLiteral("Проверка текущей версии Gemvora..."));

    // The folder chosen with the picker is tried next.
    m_dialogs->answerFile(folder());
    QTest::mouseClick(m_wizard->deDirButton, Qt::LeftButton);
    QCOMPARE(m_dialogs->fileRequests().last().caption, QStringLiteral("Папка Falcrest"));
    QCOMPARE(m_wizard->deDir->text(), folder());
    m_dialogs->answer(core::Dialogs::Ok);
    pressNext();
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("Обновление прошло успешно!"));
    QCOMPARE(core::FileVersionOf(exe()), OwnVersion);
}

void TestUpdater::runningProgramKeepsItsFile() {
    startWizard();
    {
        core::ProgramLock running;
        QVERIFY(running.tryLock(folder(), core::ProgramLock::Mode::Shared));
        m_dialogs->answer(core::Dialogs::Ok);
        runIn(folder());
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"Невозможно обновить файл <" + exe() +
                             ">!\nЗавершите работу всех копий программы и попробуйте еще раз."});
        QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
        QVERIFY(m_wizard->btNext->isEnabled());
        QCOMPARE(readFile(exe()), m_oldProgram);
        QCOMPARE(dbMark(), QStringLiteral("20180318"));
    }
    // Once the program is closed, another press goes through.
    m_dialogs->answer(core::Dialogs::Ok);
    pressNext();
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("Обновление прошло успешно!"));
    QCOMPARE(core::FileVersionOf(exe()), OwnVersion);
}

// A step cut off by a failure nobody expected ends the run: the user is told, and the folder is as it was.
void TestUpdater::interruptedAfterTheTemporaryFile() {
    startWizard();
    QString written;
    m_wizard->afterTempWritten = [&](const QString& temp) {
        written = temp;
        throw std::runtime_error("power cut");
    };
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    QCOMPARE(m_dialogs->texts(), QStringList{"Обновление прервано: power cut"});
    QCOMPARE(m_wizard->mUpdLog->toPlainText().split('\n').last(),
             QStringLiteral("Обновление прервано: power cut"));
    QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
    QVERIFY(m_wizard->btNext->isEnabled());
    QVERIFY(written.startsWith(folder() + "/.gmv"));
    QCOMPARE(readFile(exe()), m_oldProgram);
    QCOMPARE(dbMark(), QStringLiteral("20180318"));
    QVERIFY(QFileInfo(exe()).isExecutable());
    QVERIFY(leftovers().isEmpty());
    // The lock went with the interrupted run.
    core::ProgramLock program;
    QVERIFY(program.tryLock(folder(), core::ProgramLock::Mode::Shared));
}

// The steps work beside the window: while one is held, the lines logged so far are shown, "Далее >>" is
// off and closing is refused with a word; once it goes on, the update ends as usual.
void TestUpdater::windowAnswersWhileAStepWorks() {
    startWizard();
    QSemaphore held, release;
    m_wizard->afterTempWritten = [&](const QString& temp) {
        if (!temp.endsWith("/.gmv.new")) return;
        held.release();
        // Bounded, so that a failed check below cannot leave the run waiting for ever.
        release.tryAcquire(1, 60000);
    };
    m_wizard->deDir->setText(folder());
    QTest::mouseClick(m_wizard->btNext, Qt::LeftButton);
    struct Releaser {
        QSemaphore& semaphore;
        ~Releaser() { semaphore.release(); }
    } releaseAtEnd{release};
    QVERIFY(held.tryAcquire(1, 60000));
    QVERIFY(m_wizard->isRunning());
    QTRY_COMPARE(m_wizard->mUpdLog->toPlainText().split('\n').last(), "Подготовка файла " + exe() + "...");
    QCOMPARE(m_wizard->pcMain->currentIndex(), 2);
    QVERIFY(!m_wizard->btNext->isEnabled());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    m_dialogs->answer(core::Dialogs::Ok);
    QVERIFY(!m_wizard->close());
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(m_dialogs->messages().last().kind, core::Dialogs::Kind::Information);
    QCOMPARE(m_dialogs->texts().last(),
             QStringLiteral("Идёт обновление. Окно можно будет закрыть, когда оно завершится."));
    QCOMPARE(readFile(exe()), m_oldProgram);

    release.release();
    m_dialogs->answer(core::Dialogs::Ok);
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard->isRunning(), 120000);
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("Обновление прошло успешно!"));
    QVERIFY(!m_wizard->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(core::FileVersionOf(exe()), OwnVersion);
}

void TestUpdater::useRevisionOne(RevisionOneDatabase& old) {
    {
        db::Connection db;
        old.open(db);
        db.exec("UPDATE DBInfo SET DBVer = '20180318'");
    }
    if (old.isServer()) {
        writeFile(folder() + "/gmv.conn", old.path().toUtf8() + "\n");
    } else {
        QVERIFY(QFile::remove(folder() + "/gmv.db"));
        QVERIFY(QFile::copy(old.path(), folder() + "/gmv.db"));
    }
}

// A new file that cannot be staged (its temporary name taken by a folder, or written wrong) stops the
// update before the database step: the old program, the old template and the database of the old
// version mark and revision stay, so the old program still opens it; the log names the step.
void TestUpdater::failedStagingLeavesEverything_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("damaged"); // else a folder is in the way of the temporary name
    QTest::newRow("program: folder in the way") << "gmv" << false;
    QTest::newRow("program: written wrong") << "gmv" << true;
    QTest::newRow("template: folder in the way") << "mrp1.lrf" << false;
}

void TestUpdater::failedStagingLeavesEverything() {
    QFETCH(QString, file);
    QFETCH(bool, damaged);
    RevisionOneDatabase old;
    useRevisionOne(old);
    writeFile(folder() + "/mrp1.lrf", "old template");
    const QString target = folder() + "/" + file;
    const QString temporary = folder() + "/." + file + ".new";
    startWizard();
    if (damaged)
        m_wizard->afterTempWritten = [&](const QString& temp) {
            QFile f(temp);
            if (temp == temporary && f.open(QIODevice::Append)) f.write("x");
        };
    else
        QVERIFY(QDir().mkpath(temporary + "/inside"));
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());

    QCOMPARE(m_dialogs->count(), 1);
    QVERIFY2(m_dialogs->texts().first().startsWith("Невозможно обновить файл <" + target + ">!\n"),
             qPrintable(m_dialogs->texts().first()));
    const QStringList log = m_wizard->mUpdLog->toPlainText().split('\n');
    QCOMPARE(log.at(log.size() - 2), "Подготовка файла " + target + "...");
    QVERIFY2(log.last().startsWith("Ошибка на шаге \"Подготовка файла " + target + "\": " +
                                   (damaged ? "записанный файл" : "не удалось создать временный файл")) &&
                 log.last().endsWith("Файлы программы и база данных оставлены прежними."),
             qPrintable(log.last()));
    QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
    QVERIFY(m_wizard->btNext->isEnabled());
    QCOMPARE(readFile(exe()), m_oldProgram);
    QCOMPARE(readFile(folder() + "/mrp1.lrf"), QByteArray("old template"));
    QVERIFY(leftovers().isEmpty());
    db::Connection db;
    if (old.isServer())
        old.open(db);
    else
        db.open(folder() + "/gmv.db");
    QCOMPARE(db.scalar("SELECT DBVer FROM DBInfo").toString(), QStringLiteral("20180318"));
    QCOMPARE(db::schema::storedRevision(db), 1);
    QVERIFY(!QFileInfo::exists(folder() + "/Backup"));
}

// A database of the previous version mark and the schema's first revision gets the current mark and the
// current revision in one go; a database file is copied first.
void TestUpdater::databaseOfTheFirstRevision() {
    RevisionOneDatabase old;
    useRevisionOne(old);
    startWizard();
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    QCOMPARE(m_dialogs->texts(), QStringList{"Обновление прошло успешно!"});
    db::Connection db;
    if (old.isServer())
        old.open(db);
    else
        db.open(folder() + "/gmv.db");
    QCOMPARE(db.scalar("SELECT DBVer FROM DBInfo").toString(), QStringLiteral("20180427"));
    QCOMPARE(db::schema::storedRevision(db), db::schema::currentRevision());
    QCOMPARE(db.scalar("SELECT count(*) FROM Dvc").toInt(), 3);
    QCOMPARE(QDir(folder() + "/Backup").entryList({"gmv-rev1-*.db"}, QDir::Files).size(),
             old.isServer() ? 0 : 1);
}

void TestUpdater::databaseOfAnUnknownVersion() {
    m_tmp->raw().exec("UPDATE DBInfo SET DBVer = '20170101'");
    m_tmp->closeRaw();
    startWizard();
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    QCOMPARE(
        m_dialogs->texts(),
        QStringList{"Это обновление применяется к БД версии <20180318>, а обнаружена версия <20170101>!"});
    QCOMPARE(readFile(exe()), m_oldProgram);
    QCOMPARE(dbMark(), QStringLiteral("20170101"));
    QVERIFY(!QFileInfo::exists(folder() + "/mrp1.lrf"));
    onlyClosingIsLeft();
}

void TestUpdater::databaseThatCannotBeOpened() {
    // A server that is not there; the file engine then looks for it too, as the program would.
    const QByteArray conn = "host=" + QFile::encodeName(folder()) + "/no-server dbname=gmv connect_timeout=2";
    writeFile(folder() + "/gmv.conn", conn);
    startWizard();
    m_dialogs->answer(core::Dialogs::Ok);
    runIn(folder());
    QCOMPARE(m_dialogs->texts(), QStringList{"Ошибка подключения к БД: " + QString::fromUtf8(conn)});
    QCOMPARE(m_wizard->pcMain->currentIndex(), 1);
    QVERIFY(m_wizard->btNext->isEnabled());
    QVERIFY(!m_wizard->btClose->isVisible());
    QCOMPARE(readFile(exe()), m_oldProgram);
}

// The command line: help prints the usage and opens no window; a word it does not take is refused with
// the usage.
void TestUpdater::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("onStdout");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true;
    QTest::newRow("help with make-answer") << QStringList{"--make-answer", "--help"} << 0 << true;
    QTest::newRow("unknown word") << QStringList{"/opt/gemvora"} << 2 << false;
    QTest::newRow("unknown option") << QStringList{"--force"} << 2 << false;
}

void TestUpdater::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, onStdout);
    QProcess tool;
    tool.start(GMV_UPDATE_FILE, args);
    // A wizard opened instead would never end by itself.
    const bool ended = tool.waitForFinished(30000);
    if (!ended) tool.kill();
    QVERIFY(ended);
    QCOMPARE(tool.exitCode(), code);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2((onStdout ? out : err).contains(QStringLiteral("Использование:\n  gmv-update")),
             qPrintable(out + err));
    QVERIFY((onStdout ? err : out).isEmpty());
}

void TestUpdater::makeAnswer() {
    const QString out = folder() + "/upd_chk.php";
    QProcess tool;
    tool.start(GMV_UPDATE_FILE, {"--make-answer", "--version", "2020.1.2.3", "--url",
                                 "https://example.org/get", "--file-id", "9000000000", "--out", out});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    update::UpdReply reply;
    QVERIFY(update::ParseUpdReply(readFile(out), &reply));
    QVERIFY(reply.usable);
    QCOMPARE(reply.FileID, Q_INT64_C(9000000000));
    QCOMPARE(reply.ProgActVer, QStringLiteral("2020.1.2.3"));
    QCOMPARE(reply.UpdPageURL, QStringLiteral("https://example.org/get"));

    QFile::remove(out);
    tool.start(GMV_UPDATE_FILE, {"--make-answer", "--version", "2020.1.2", "--url", "https://example.org/get",
                                 "--file-id", "9", "--out", out});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_MAIN(TestUpdater)
#include "test_updater.moc"
