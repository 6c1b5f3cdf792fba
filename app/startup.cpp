#include "startup.h"

#include "app/application.h"
#include "app/dialogs.h"
#include "app/frm_splh.h"
#include "app/frm_wait.h"
#include "app/messageboxresponder.h"
#include "app/paths.h"
#include "data/dm.h"
#include "mainwindow/frm_main.h"
#include "settings/frm_cfg.h"

#include <QFileInfo>
#include <memory>

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(app);
}

namespace {

// Everything the start-up creates, destroyed in reverse order at the end of the run.
struct Program {
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmWait> wait;
    std::unique_ptr<TfrmCfg> cfg;
};

Program& program() {
    static Program p;
    return p;
}

} // namespace

bool StartProgram() {
    initResources();
    const QIcon appIcon(QStringLiteral(":/app/gmv.svg"));
    ShowSplash(QStringLiteral("Gemvora"), QStringLiteral(" Выполняется запуск..."),
               QStringLiteral("ПО для ювелирной мастерской"), &appIcon);

    Program& p = program();
    p.dm = std::make_unique<data::TDM>(DBPath);
    data::DM = p.dm.get();
    if (!p.dm->ConnectDB()) {
        // The splash stays up until the process goes.
        data::DM = nullptr;
        p.dm.reset();
        return false;
    }

    p.main = std::make_unique<TfrmMain>();
    frmMain = p.main.get();
    p.wait = std::make_unique<TfrmWait>(p.main.get());
    frmWait = p.wait.get();

    HideSplash();
    p.cfg = std::make_unique<TfrmCfg>(p.main.get());
    return true;
}

void StopProgram() {
    Program& p = program();
    p.cfg.reset();
    frmWait = nullptr;
    p.wait.reset();
    frmMain = nullptr;
    p.main.reset();
    data::DM = nullptr;
    p.dm.reset();
}

int RunGmv(int argc, char** argv) {
    TApplication app(argc, argv);
    initResources();
    InitPaths(QCoreApplication::applicationDirPath());
    app.setApplicationName(QStringLiteral("Gemvora"));
    app.setApplicationDisplayName(QStringLiteral("Gemvora"));
    ui::Dialogs::setApplicationTitle(QStringLiteral("Gemvora"));
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/app/gmv.svg")));
    installMessageBoxResponder();

    if (!StartProgram()) return 0;
    QObject::connect(frmMain, &TfrmMain::closed, &app, &QCoreApplication::quit);
    frmMain->show();
    const int code = app.exec();
    StopProgram();
    return code;
}
