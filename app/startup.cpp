#include "startup.h"

#include "app/application.h"
#include "app/frm_splh.h"
#include "app/frm_wait.h"
#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "core/dialogs.h"
#include "core/messageboxresponder.h"
#include "core/noticedialogs.h"
#include "core/paths.h"
#include "core/programlock.h"
#include "core/reporterrors.h"
#include "core/settingsstore.h"
#include "core/waitservice.h"
#include "data/dm.h"
#include "db/backup.h"
#include "db/connectionfile.h"
#include "db/networkshare.h"
#include "mainwindow/frm_main.h"
#include "reports/rdm.h"
#include "reports/ui/frm_prn.h"
#include "settings/frm_cfg.h"
#include "update/frm_about.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace books;
using namespace core;
using namespace mainwindow;
using namespace reports;
using namespace settings;
using namespace update;

data::TDM* DM = nullptr;
TfrmMain* frmMain = nullptr;
TfrmHdBk* frmHdBk = nullptr;
TfrmTreeHB* frmTreeHB = nullptr;
TfrmWait* frmWait = nullptr;
TfrmCfg* frmCfg = nullptr;
TfrmAbout* frmAbout = nullptr;

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(app);
}

namespace {

// Everything the start-up creates. The data module and the main window are owned here; the progress
// and settings windows are children of the main window and go with it. Destroyed windows first, then
// the data module they use.
struct Program {
    core::ProgramPaths paths;
    // The one dialog service of the running program, given to every window start-up makes (and through
    // them to their pages and controls) and to the report data module.
    core::Dialogs dialogs;
    // The progress window's service, served by frmWait once it is made; handed to the pages and the
    // report data module.
    core::WaitService waits;
    // Held while the program runs, so that the updater does not replace it meanwhile.
    core::ProgramLock lock;
    std::unique_ptr<data::TDM> dm;
    // The data module's notices (a refused save) shown as message boxes.
    core::Subscription dmNotices;
    // The report data module outlives the main window, whose child the print dialog is.
    std::unique_ptr<reports::TRDM> rdm;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmMain> main;
};

Program& program() {
    static Program p;
    return p;
}

// A database file on a network share is told about once per start.
void warnAboutNetworkShare() {
    const QString warning =
        db::NetworkShareWarning(program().paths.dbPath, db::FileSystemTypeOf(program().paths.dbPath));
    if (!warning.isEmpty()) program().dialogs.warning(warning);
}

// Today's copy of the database file when there is none yet, behind the progress window; a failure is told
// once and the program goes on. Copies dated after today (the clock was wrong when they were made) are
// kept among the newest, and told once per start, so that someone looks at the clock and the folder.
void makeAutomaticBackup() {
    QStringList future;
    QString failure;
    {
        core::WaitScope wait(program().waits, QStringLiteral("Резервное копирование базы данных...."));
        try {
            future = db::autobackup::run(DM->DB, program().paths.backupDir, QDate::currentDate()).future;
        } catch (const core::DbError& e) {
            failure = e.message();
        }
    }
    if (!failure.isEmpty()) program().dialogs.warning(failure);
    if (!future.isEmpty())
        program().dialogs.warning(
            QStringLiteral("В папке резервных копий \"%1\" есть копии с датой позже сегодняшней: %2. "
                           "Вероятно, часы компьютера были установлены неверно, когда они были сделаны. "
                           "Такие копии хранятся среди %3 самых новых; удалите их, если они не нужны.")
                .arg(QDir::toNativeSeparators(program().paths.backupDir), future.join(QStringLiteral(", ")))
                .arg(rules::autobackup::KeptCopies));
}

bool startProgram() {
    const QIcon appIcon(QStringLiteral(":/app/gmv.svg"));
    ShowSplash(QStringLiteral("Gemvora"), QStringLiteral(" Выполняется запуск..."),
               QStringLiteral("ПО для ювелирной мастерской"), &appIcon);

    Program& p = program();
    // A gmv.conn next to the program names a PostgreSQL server; without it the program works on gmv.db.
    if (QFileInfo::exists(p.paths.connPath))
        p.dm =
            std::make_unique<data::TDM>(db::ReadConnectionFile(p.paths.connPath), data::DatabaseKind::Server);
    else
        p.dm = std::make_unique<data::TDM>(p.paths.dbPath);
    DM = p.dm.get();
    p.dmNotices = core::showNoticesAsDialogs(p.dm->DB.notifier(), p.dialogs, &p.waits);
    // The splash stays up until the process goes when the database is refused.
    if (!p.dm->ConnectDB()) return false;

    // The about window loads the stored answer of the update check and starts its timer.
    p.dm->config.LoadSettings(false);
    p.about = std::make_unique<TfrmAbout>(nullptr, p.dialogs, p.dm->config.qrDBInfo,
                                          update::ReadUpdateCheckSettings(p.dm->config.settingsStore),
                                          QCoreApplication::applicationFilePath(),
                                          [] { return QDateTime::currentDateTimeUtc(); });
    frmAbout = p.about.get();

    p.main = std::make_unique<TfrmMain>(*p.dm, p.waits, p.dialogs);
    frmMain = p.main.get();
    TfrmAbout* about = p.about.get();
    TfrmMain* main = p.main.get();
    main->setUpdateAvailable(about->updateAnnounced());
    QObject::connect(about, &TfrmAbout::updateIconChanged, main, &TfrmMain::setUpdateAvailable);
    QObject::connect(main, &TfrmMain::aboutRequested, about, [about, main] { about->showCentredOn(main); });
    QObject::connect(main, &TfrmMain::updatePageRequested, about, [about] { about->lbUpdClick(); });
    // The reference-book and settings windows are the main window's own; the progress window is its
    // child too, and goes with it.
    frmHdBk = main->frmHdBk;
    frmTreeHB = main->frmTreeHB;
    p.rdm = std::make_unique<reports::TRDM>(*p.dm, p.paths.appDir, p.waits, p.dialogs);
    frmWait = new TfrmWait(main);
    frmWait->serveWaits(p.waits);
    main->setPrintDialog(new TfrmPrn(*p.rdm, p.dialogs, main));

    HideSplash();
    frmCfg = main->frmCfg;
    if (p.dm->kind == data::DatabaseKind::File) {
        warnAboutNetworkShare();
        makeAutomaticBackup();
    }
    return true;
}

} // namespace

bool StartProgram(const core::ProgramPaths& paths) {
    initResources();
    program().paths = paths;
    // Any number of copies may run; the updater refuses to replace the program while one does. A lock
    // that cannot be taken (a read-only folder) does not keep the program from running.
    program().lock.tryLock(paths.appDir, core::ProgramLock::Mode::Shared);
    // Nothing thrown while the program comes up ends it without a word: the error is shown and the
    // program ends as after a refused database.
    bool started = false;
    core::reportErrors(program().dialogs, [&] { started = startProgram(); });
    if (!started) StopProgram();
    return started;
}

void StopProgram() {
    Program& p = program();
    frmMain = nullptr;
    frmHdBk = nullptr;
    frmTreeHB = nullptr;
    frmWait = nullptr;
    frmCfg = nullptr;
    p.main.reset();
    // A check still running is cancelled and waited for.
    frmAbout = nullptr;
    p.about.reset();
    p.rdm.reset();
    DM = nullptr;
    p.dmNotices.disconnect();
    p.dm.reset();
    p.lock.release();
}

core::Dialogs& ProgramDialogs() {
    return program().dialogs;
}

int RunGmv(int argc, char** argv) {
    TApplication app(argc, argv, program().dialogs);
    initResources();
    app.setApplicationName(QStringLiteral("Gemvora"));
    app.setApplicationDisplayName(QStringLiteral("Gemvora"));
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/app/gmv.svg")));
    installMessageBoxResponder(program().dialogs);

    if (!StartProgram(core::ProgramPaths::in(QCoreApplication::applicationDirPath()))) return 0;
    QObject::connect(frmMain, &TfrmMain::closed, &app, &QCoreApplication::quit);
    frmMain->show();
    const int code = app.exec();
    StopProgram();
    return code;
}
