/*
 * Entry point of the updater: reads the arguments first, then prints usage, refuses an unknown
 * argument with exit code 2, runs the answer-writing command under a window-less application, or
 * builds the GUI application and shows the wizard until its event loop ends.
 */
#include "commandline.h"
#include "core/dialogs.h"
#include "core/messageboxresponder.h"
#include "frm_main.h"
#include "makeanswer.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before any window exists, so that the usage prints without a display.
    QStringList arguments;
    // argv[0] is skipped; the rest are decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (updater::ReadCommandLine(arguments)) {
    case updater::CommandLineAction::Help:
        std::fputs(updater::UsageText(), stdout);
        return 0;
    case updater::CommandLineAction::Refuse:
        std::fprintf(stderr, "gmv-update: неизвестный аргумент %s\n%s", argv[1], updater::UsageText());
        return 2;
    case updater::CommandLineAction::MakeAnswer: {
        // The core application lets QCoreApplication::arguments hand the command the full list,
        // program name first, as its parser expects.
        QCoreApplication app(argc, argv);
        return updater::MakeAnswerCommand(QCoreApplication::arguments());
    }
    case updater::CommandLineAction::Wizard:
        break;
    }

    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The program's own font, as in the main program.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    app.setFont(font);
    auto* translator = new QTranslator(&app);
    // If Qt's own translations are not found, no translator is installed and standard dialog texts
    // stay untranslated.
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    app.setApplicationName(QStringLiteral("Gemvora update"));
    app.setApplicationDisplayName(QStringLiteral("Gemvora update"));
    core::Dialogs dialogs(QStringLiteral("Gemvora update"));
    core::installMessageBoxResponder(dialogs);

    updater::TfrmMain wizard(dialogs);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        wizard.move(screen->availableGeometry().center() - wizard.rect().center());
    wizard.show();
    return app.exec();
}
