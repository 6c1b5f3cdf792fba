/*
 * Decides what gmv-update's arguments ask for and supplies the usage text.
 */
#include "commandline.h"

namespace updater {

CommandLineAction ReadCommandLine(const QStringList& arguments) {
    // Help wins wherever it stands, as with gmv-db: asking for it never starts anything.
    for (const QString& a : arguments)
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return CommandLineAction::Help;
    // Order matters. Help is settled first, so "--make-answer --help" shows the help. Then no
    // arguments means the wizard, and --make-answer anywhere is enough; the other options are not
    // looked at here.
    if (arguments.isEmpty()) return CommandLineAction::Wizard;
    if (arguments.contains(QLatin1String("--make-answer"))) return CommandLineAction::MakeAnswer;
    return CommandLineAction::Refuse;
}

const char* UsageText() {
    // A string literal, so the pointer stays valid for the whole run.
    return "Использование:\n"
           "  gmv-update                                  мастер обновления программы Gemvora в папке,\n"
           "                                              которую укажет пользователь\n"
           "  gmv-update --make-answer --version ВЕРСИЯ --url АДРЕС --file-id N --out ФАЙЛ\n"
           "                                              ответ сервера обновлений (upd_chk.php) о\n"
           "                                              версии ВЕРСИЯ (четыре числа через точку)\n"
           "  gmv-update --help                           эта справка\n";
}

} // namespace updater
