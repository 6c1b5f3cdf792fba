#include "startup.h"

#include "app/application.h"
#include "app/dialogs.h"
#include "app/frm_splh.h"
#include "app/frm_wait.h"
#include "app/imagelist.h"
#include "app/messageboxresponder.h"
#include "app/paths.h"
#include "data/dm.h"
#include "mainwindow/frm_main.h"

#include <QDir>
#include <QFileInfo>

// Resources of a static library are registered by hand, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(app); }

namespace {

// Paths come from the program's own folder before anything else exists.
void prepare(const char* argv0) {
    const QString exe = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    InitPaths(QFileInfo(exe).absolutePath());
}

} // namespace

int RunGmv(int argc, char** argv) {
    prepare(argv[0]);
    TApplication app(argc, argv);
    if (const QString dir = QCoreApplication::applicationDirPath(); !dir.isEmpty())
        InitPaths(dir);
    app.setApplicationName(QStringLiteral("Gemvora"));
    app.setApplicationDisplayName(QStringLiteral("Gemvora"));
    ui::Dialogs::setApplicationTitle(QStringLiteral("Gemvora"));
    app.setQuitOnLastWindowClosed(false);
    initResources();
    installMessageBoxResponder();
    const QIcon appIcon(QStringLiteral(":/app/gmv.svg"));
    app.setWindowIcon(appIcon);

    ShowSplash(QStringLiteral("Gemvora"), QStringLiteral(" Выполняется запуск..."),
               QStringLiteral("ПО для ювелирной мастерской"), &appIcon);

    auto dm = std::make_unique<data::TDM>(DBPath);
    data::DM = dm.get();
    if (!dm->ConnectDB())
        return 0;

    auto main = std::make_unique<TfrmMain>();
    frmMain = main.get();
    auto wait = std::make_unique<TfrmWait>(main.get());
    frmWait = wait.get();

    HideSplash();
    QObject::connect(main.get(), &TfrmMain::closed, &app, &QCoreApplication::quit);
    main->show();
    const int code = app.exec();
    frmWait = nullptr;
    wait.reset();
    frmMain = nullptr;
    main.reset();
    data::DM = nullptr;
    return code;
}
