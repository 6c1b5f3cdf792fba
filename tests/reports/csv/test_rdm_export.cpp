/*
 * Drives TRDM's ExportRpt6 and ExportRpt7 (the orders and money exports) over a seeded temporary
 * database, with scripted dialog answers, a fixed clock and a recorder standing in for the
 * desktop's file opener. Each run is checked for the file written into "Out" under the program
 * path, the single confirmation or error message, whether the file was opened, the wait begun and
 * ended, and that the export's query is closed afterwards. init seeds through its own connection,
 * then opens the data module and the report module with the fixture period and ExportTime, and
 * registers the URL handler; cleanup undoes these in reverse order.
 */
#include "csvfixture.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"
#include "urlrecorder.h"

#include "core/reporterrors.h"
#include "core/waitservice.h"
#include "data/dm.h"
#include "reports/csvexport.h"
#include "reports/rdm.h"
#include "reports/ui/frm_prn.h"

#include "controls/orveldateedit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

using data::TDM;
using reports::TRDM;

namespace {

// The fixed clock's time goes into the output file name, so two runs in one test write the same
// path.
const QDateTime ExportTime(QDate(2019, 9, 30), QTime(12, 0, 5));

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the waits the exports begin and end on a wait service.
struct WaitRecorder {
    QStringList begun;
    int ended = 0;
    core::WaitService& service;
    core::WaitService saved;
    // saved copies the service's callbacks so that the destructor can put them back after this
    // recorder replaced them.
    explicit WaitRecorder(core::WaitService& w) : service(w), saved(w) {
        w.beginWait = [this](const QString& text) { begun << text; };
        w.showWaitNow = [] {};
        // Only outermost waits count as ended, so one export gives ended == 1 however its waits
        // nest.
        w.endWait = [this](bool nested) {
            if (!nested) ++ended;
        };
    }
    ~WaitRecorder() { service = saved; }
};

} // namespace

// The print dialog's two exports: the wait, the folder "Out" beside the program, the file and the
// question whether to open it.
class TestRdmExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answeredNo();
    void answeredYes();
    void sameSecondReplaces();
    void noOutFolder();
    void failedWrite();
    void fromThePrintDialog();

private:
    QString outFile(reports::CsvExportKind kind) const {
        // ExportTime is the clock set in init, so this is the exact path the export writes to.
        return m_program->path() + QStringLiteral("/Out/") + rules::CsvExportFileName(kind, ExportTime);
    }
    QString question(const QString& path) const {
        return QStringLiteral("Данные выгружены в файл %1.\nОткрыть файл сейчас?").arg(path);
    }

    TestDialogs m_dialogs;
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    core::WaitService m_waits;
    std::unique_ptr<TRDM> m_rdm;
    std::unique_ptr<QTemporaryDir> m_program;
    UrlRecorder m_urls;
};

void TestRdmExport::init() {
    m_db = std::make_unique<TempDatabase>();
    {
        // This connection closes at the brace, before the data module connects on its own.
        db::Connection db;
        m_db->open(db);
        seedCsvFixture(db);
    }
    m_dm = std::make_unique<NoticedDM>(m_dialogs, m_db->path(), m_db->kind());
    QVERIFY(m_dm->ConnectDB());
    m_program = std::make_unique<QTemporaryDir>();
    m_rdm = std::make_unique<TRDM>(*m_dm, m_program->path(), m_waits, m_dialogs);
    // The provider gives the fixture period, the one the expected files are built for.
    m_rdm->setConditionsProvider([] {
        reports::ReportConditions c;
        c.firstDay = FixtureFirstDay;
        c.lastDay = FixtureLastDay;
        return c;
    });
    m_rdm->setClock([] { return ExportTime; });
    m_urls.opened.clear();
    // The recorder receives file URLs in place of the desktop, so a Yes answer shows up in
    // m_urls.opened without anything being opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "openUrl");
}

void TestRdmExport::cleanup() {
    // The handler is unset first so that no later test reaches this test's recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The report module goes before the data module it was built on.
    m_rdm.reset();
    m_dm.reset();
    m_db.reset();
    // m_program goes last, which removes "Out" with everything written into it.
    m_program.reset();
}

void TestRdmExport::answeredNo() {
    WaitRecorder waits(m_waits);
    ScriptedDialogs dialogs(m_dialogs);
    // With No, the file is still written and kept, only not opened.
    dialogs.answer(core::Dialogs::No);
    m_rdm->ExportRpt6();
    const QString path = outFile(reports::CsvExportKind::Orders);
    QCOMPARE(readFile(path), expectedOrdersFile());
    QCOMPARE(dialogs.count(), 1);
    const core::Dialogs::Message& m = dialogs.messages().first();
    QCOMPARE(m.kind, core::Dialogs::Kind::Confirmation);
    QCOMPARE(m.buttons, core::Dialogs::Yes | core::Dialogs::No);
    QCOMPARE(m.text, question(path));
    QVERIFY(m_urls.opened.isEmpty());
    // The wait text is checked exactly, including its four dots.
    QCOMPARE(waits.begun, QStringList{QStringLiteral("Обработка....")});
    QCOMPARE(waits.ended, 1);
    QVERIFY(!m_rdm->qrRpt6.isActive());
}

void TestRdmExport::answeredYes() {
    ScriptedDialogs dialogs(m_dialogs);
    dialogs.answer(core::Dialogs::Yes);
    m_rdm->ExportRpt7();
    const QString path = outFile(reports::CsvExportKind::Money);
    QCOMPARE(readFile(path), expectedMoneyFile());
    QCOMPARE(dialogs.texts(), QStringList{question(path)});
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(!m_rdm->qrRpt7.isActive());
}

void TestRdmExport::sameSecondReplaces() {
    ScriptedDialogs dialogs(m_dialogs);
    dialogs.answer(core::Dialogs::No);
    m_rdm->ExportRpt6();
    // Order 3 is deleted between two runs in the same second, so the second file must replace the
    // first.
    m_dm->DB.exec(QStringLiteral("DELETE FROM Dvc WHERE DvcID = 3"));
    dialogs.answer(core::Dialogs::No);
    m_rdm->ExportRpt6();
    QCOMPARE(dialogs.count(), 2);
    const QByteArray file = expectedOrdersFile();
    // The second file is the expected one cut just before order 3's line.
    QCOMPARE(readFile(outFile(reports::CsvExportKind::Orders)), file.left(file.indexOf("30.09.2019 18:45")));
    QCOMPARE(QDir(m_program->path() + QStringLiteral("/Out")).entryList(QDir::Files | QDir::Hidden).size(),
             1);
}

void TestRdmExport::noOutFolder() {
    // A file named "Out" stands where the folder belongs: nothing is written, nobody is asked to open
    // a file, and one error message names the folder.
    QFile blocker(m_program->path() + QStringLiteral("/Out"));
    // An empty file named "Out" blocks the folder from being created.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WaitRecorder waits(m_waits);
    ScriptedDialogs dialogs(m_dialogs);
    QVERIFY(!core::reportErrors(dialogs, [&] { m_rdm->ExportRpt6(); }));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages().first().kind, core::Dialogs::Kind::Error);
    // The message names the folder with native separators.
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral("Не удалось создать папку")) &&
                 dialogs.texts().first().contains(QDir::toNativeSeparators(blocker.fileName())),
             qPrintable(dialogs.texts().first()));
    QVERIFY(m_urls.opened.isEmpty());
    // The blocking file stays empty, so nothing was written into it.
    QCOMPARE(readFile(blocker.fileName()), QByteArray());
    // The wait ends even though the export failed.
    QCOMPARE(waits.ended, 1);
}

void TestRdmExport::failedWrite() {
    // The file cannot be written (a folder has its name): one error message naming it, no question, and
    // nothing else left in "Out".
    const QString path = outFile(reports::CsvExportKind::Money);
    // mkpath creates "Out" and, inside it, a folder under the file's name.
    QVERIFY(QDir().mkpath(path));
    WaitRecorder waits(m_waits);
    ScriptedDialogs dialogs(m_dialogs);
    QVERIFY(!core::reportErrors(dialogs, [&] { m_rdm->ExportRpt7(); }));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages().first().kind, core::Dialogs::Kind::Error);
    QVERIFY2(dialogs.texts().first().contains(path), qPrintable(dialogs.texts().first()));
    QVERIFY(m_urls.opened.isEmpty());
    QCOMPARE(waits.ended, 1);
    QCOMPARE(QDir(m_program->path() + QStringLiteral("/Out"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

void TestRdmExport::fromThePrintDialog() {
    // The dialog's last entry with its period, run by its button: the file of that period is written.
    TfrmPrn prn(*m_rdm, m_dialogs);
    prn.show();
    // Button 6 of rgRptItems is the dialog's last entry, the money export.
    prn.rgRptItems->button(6)->click();
    prn.deFDt->setDate(FixtureFirstDay);
    prn.deLDt->setDate(FixtureLastDay);
    ScriptedDialogs dialogs(m_dialogs);
    dialogs.answer(core::Dialogs::Yes);
    // btPreview runs the selected entry; for this entry that writes the file and asks whether to
    // open it.
    QTest::mouseClick(prn.btPreview, Qt::LeftButton);
    const QString path = outFile(reports::CsvExportKind::Money);
    QCOMPARE(dialogs.texts(), QStringList{question(path)});
    QCOMPARE(readFile(path), expectedMoneyFile());
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
}

QTEST_MAIN(TestRdmExport)
#include "test_rdm_export.moc"
