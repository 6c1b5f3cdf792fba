// gmv-db: makes and checks workshop database files for the people who run the program.

#include "copycommand.h"
#include "databasecheck.h"
#include "databasetarget.h"
#include "databaseupgrade.h"
#include "exportcommand.h"
#include "reportcommand.h"
#include "tools/demodata.h"

#include "db/backup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "rules/countargument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

#include <functional>
#include <optional>
#include <vector>

namespace {

const char* const Usage =
    "Использование:\n"
    "  gmv-db create БАЗА                          новая пустая база данных\n"
    "  gmv-db demo БАЗА --orders N [--seed S]      новая база данных с демонстрационными\n"
    "                                              данными: N квитанций\n"
    "  gmv-db check БАЗА                           версия, ревизия структуры, число строк\n"
    "                                              таблиц, ссылки, корневые папки\n"
    "                                              материалов и число изображений\n"
    "  gmv-db upgrade БАЗА                         обновление структуры базы данных до\n"
    "                                              ревизии этой программы (файл — после\n"
    "                                              копии в папку Backup рядом с ним)\n"
    "  gmv-db copy БАЗА НОВАЯ_БАЗА                 перенос всех данных и изображений в новую\n"
    "                                              базу (например, с файла на сервер PostgreSQL)\n"
    "  gmv-db backup ФАЙЛ КОПИЯ                    целостная копия файла базы данных, в том\n"
    "                                              числе во время работы программы\n"
    "  gmv-db export БАЗА orders|money --from ДАТА --to ДАТА [--out ФАЙЛ]\n"
    "                                              выгрузка в CSV: квитанции периода (orders)\n"
    "                                              или суммы по работам и материалам (money);\n"
    "                                              без --out файл ложится в папку Out рядом\n"
    "                                              с gmv-db; ДАТА — ДД.ММ.ГГГГ или ГГГГ-ММ-ДД\n"
    "  gmv-db report БАЗА receipt|workorder|journal|customers|cash --pdf ФАЙЛ\n"
    "         [--order НОМЕР] [--from ДАТА --to ДАТА] [--class metals|stones|products]\n"
    "         [--mode form|blank|both]\n"
    "                                              отчёт окна печати в PDF: квитанция или\n"
    "                                              наряд-заказ квитанции НОМЕР, журнал учёта\n"
    "                                              ТМЦ, клиенты по месяцам, касса за период\n"
    "БАЗА — файл SQLite или --pg \"СТРОКА_ПОДКЛЮЧЕНИЯ\" (host=... port=... dbname=... user=...,\n"
    "без пароля). Новый файл не должен существовать; новая база PostgreSQL должна быть пустой.\n"
    "Незаконченную копию (без версии БД) команда copy заменяет: прерванное копирование можно\n"
    "просто повторить.\n";

// Upper bound of the demo size, so that a typing slip does not fill the disk.
const int MaxOrders = 10'000'000;

// The stream is made on first use and kept for the whole run. Both output functions share this
// pattern.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Usage goes to the error output with exit status 2, the status for a wrong command line.
int usage() {
    err() << QString::fromUtf8(Usage);
    err().flush();
    return 2;
}

// Makes a new database and lets `fill` put its content in. A file is built beside the target and renamed
// into place only when complete, so that an interrupted run never leaves a half-made database under the
// target's name; a server database is filled in place (a half-made one has no version mark).
void buildDatabase(const DatabaseTarget& target, const std::function<void(db::Connection&)>& fill) {
    // A server database is filled in place without a ".part" step. openNewTarget has already
    // refused one that holds tables.
    if (target.isServer()) {
        db::Connection db;
        openNewTarget(db, target);
        fill(db);
        return;
    }
    const QString& path = target.file;
    // An empty name is refused here with a message, before any file is touched.
    if (path.isEmpty()) throw core::DbError(QStringLiteral("Не задано имя файла базы данных."));
    if (QFileInfo::exists(path)) throw core::DbError(QStringLiteral("Файл \"%1\" уже существует.").arg(path));
    const QString building = buildingName(path);
    // Clears a ".part" file and its journals left by an earlier interrupted run, so create()
    // starts from nothing.
    removeDatabaseFiles(building); // what an interrupted run left
    db::Connection db;
    db.create(building);
    // Any failure while filling or renaming closes the connection, removes the partial file, and
    // rethrows. The target's name is then never taken.
    try {
        fill(db);
        db.close();
        putBuiltFileInPlace(building, path, false);
    } catch (...) {
        db.close();
        removeDatabaseFiles(building);
        throw;
    }
}

QString seconds(const QElapsedTimer& timer) {
    // Elapsed time in seconds with one decimal and a decimal comma: 12345 ms gives "12,3".
    return QString::number(timer.elapsed() / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Creates a new database; fills it with the demo when a number of orders is given.
int makeDatabase(const DatabaseTarget& target, std::optional<int> orders, quint32 seed) {
    QElapsedTimer timer;
    timer.start();
    buildDatabase(target, [&](db::Connection& db) {
        db::schema::createDatabase(db);
        // With orders given, the demo data is filled into the same database right after the schema
        // is made. Zero orders still calls the filler.
        if (orders) fillDemoDatabase(db, *orders, seed);
    });
    if (orders)
        out() << QStringLiteral("Создана демонстрационная база данных \"%1\": %2 квитанций за %3 с.\n")
                     .arg(target.displayName())
                     .arg(*orders)
                     .arg(seconds(timer));
    else
        out() << QStringLiteral("Создана база данных \"%1\".\n").arg(target.displayName());
    return 0;
}

int copy(const DatabaseTarget& from, const DatabaseTarget& to) {
    QElapsedTimer timer;
    timer.start();
    // copyCommand throws on any failure, so the success line is printed only after a complete
    // copy.
    const QString report = copyCommand(from, to);
    out() << QStringLiteral("Данные \"%1\" перенесены в \"%2\" за %3 с; строки и контрольные суммы всех "
                            "таблиц совпадают.\n")
                 .arg(from.displayName(), to.displayName(), seconds(timer))
          << report << '\n';
    return 0;
}

// Options and the target may come in any order. The first argument that is neither option becomes
// the target, --orders is required, and the seed defaults to 1.
int demo(const QStringList& args) {
    std::optional<DatabaseTarget> target;
    std::optional<int> orders;
    quint32 seed = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--orders") || a == QLatin1String("--seed")) {
            if (i + 1 >= args.size()) return usage();
            const QString value = args[++i];
            if (a == QLatin1String("--orders")) {
                const auto n = rules::ParseCountArgument(value, MaxOrders);
                if (!n) {
                    err() << QStringLiteral(
                                 "Неверное число квитанций \"%1\": нужно целое число от 0 до %2.\n")
                                 .arg(value)
                                 .arg(MaxOrders);
                    return usage();
                }
                orders = int(*n);
            } else {
                // The seed's range stops at 0xFFFFFFFF, so the cast to quint32 never truncates.
                const auto n = rules::ParseCountArgument(value, 0xFFFFFFFFLL);
                if (!n) {
                    err() << QStringLiteral(
                                 "Неверное начальное число \"%1\": нужно целое число от 0 до %2.\n")
                                 .arg(value)
                                 .arg(0xFFFFFFFFLL);
                    return usage();
                }
                seed = quint32(*n);
            }
        } else if (!target) {
            // takeTarget moves i past the target, and --i undoes the loop's ++i. For ["--pg",
            // "conn", "--orders", "5"], i goes 0 → 2 → 1 → 2, landing on "--orders".
            target = takeTarget(args, i);
            if (!target) return usage();
            --i;
        } else {
            return usage();
        }
    }
    if (!target || !orders) return usage();
    return makeDatabase(*target, orders, seed);
}

// The targets of a command that takes exactly `count` of them.
std::optional<std::vector<DatabaseTarget>> targets(const QStringList& args, int count) {
    // Every argument must form a target, and their number must equal `count` exactly. "a.db --pg
    // conn" gives two targets, while "a.db -x" gives nullopt.
    std::vector<DatabaseTarget> out;
    int i = 0;
    while (i < args.size()) {
        auto t = takeTarget(args, i);
        if (!t) return std::nullopt;
        out.push_back(*t);
    }
    if (int(out.size()) != count) return std::nullopt;
    return out;
}

int run(const QStringList& args) {
    if (args.isEmpty()) return usage();
    // Asked for help anywhere on the line, the tool only shows how it is used.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out() << QString::fromUtf8(Usage);
        return 0;
    }
    const QString& command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("demo")) return demo(rest);
    if (command == QLatin1String("create")) {
        // An empty file name is a name all the same: it is refused with a message, not as a usage slip.
        if (rest == QStringList{QString()}) return makeDatabase(DatabaseTarget{}, std::nullopt, 0);
        const auto t = targets(rest, 1);
        return t ? makeDatabase(t->front(), std::nullopt, 0) : usage();
    }
    if (command == QLatin1String("check")) {
        const auto t = targets(rest, 1);
        if (!t) return usage();
        out() << checkDatabase(t->front());
        return 0;
    }
    if (command == QLatin1String("upgrade")) {
        const auto t = targets(rest, 1);
        if (!t) return usage();
        out() << upgradeDatabase(t->front());
        return 0;
    }
    if (command == QLatin1String("copy")) {
        const auto t = targets(rest, 2);
        return t ? copy((*t)[0], (*t)[1]) : usage();
    }
    // backup takes two plain file names directly, not through takeTarget, so it works only on
    // files. Neither name may start with '-'.
    if (command == QLatin1String("backup") && rest.size() == 2 && !rest[0].startsWith(QLatin1Char('-')) &&
        !rest[1].startsWith(QLatin1Char('-'))) {
        db::Connection db;
        db.open(rest[0]);
        db::BackupDatabase(db, rest[1]);
        out() << QStringLiteral("Создана резервная копия \"%1\".\n").arg(rest[1]);
        return 0;
    }
    // Commands that tell what they did on the output and, when they refuse, why on the error output.
    using Command = std::optional<int> (*)(const QStringList&, QString*, QString*);
    // These commands report through out-parameters. nullopt shows the usage, the report is printed
    // even when an error follows, and the exit status is the command's own.
    for (const auto& [name, perform] :
         {std::pair<const char*, Command>{"report", reportCommand}, {"export", exportCommand}}) {
        if (command != QLatin1String(name)) continue;
        QString report, error;
        const std::optional<int> code = perform(rest, &report, &error);
        if (!code) return usage();
        out() << report;
        if (!error.isEmpty()) err() << error << '\n';
        return *code;
    }
    return usage();
}

} // namespace

int main(int argc, char* argv[]) {
    // Reports are laid out with the fonts of a GUI application, which needs no display here; the other
    // commands need none of it.
    const bool report = argc > 1 && qstrcmp(argv[1], "report") == 0;
    // The offscreen platform is set only when the user has not chosen a platform.
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        report ? std::make_unique<QGuiApplication>(argc, argv)
               : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    // Stays 1 when run() throws, after the message has been printed on the error output.
    int code = 1;
    try {
        code = run(app.arguments().mid(1));
    } catch (const core::DbError& e) {
        err() << e.message() << '\n';
    } catch (const std::exception& e) {
        err() << QString::fromLocal8Bit(e.what()) << '\n';
    }
    // Both streams are flushed before exit, so no message is lost when the process ends.
    out().flush();
    err().flush();
    return code;
}
