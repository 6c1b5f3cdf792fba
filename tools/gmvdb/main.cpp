// gmv-db: makes and checks workshop database files for the people who run the program.

#include "databasecheck.h"
#include "tools/demodata.h"

#include "data/backup.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

const char* const Usage =
    "Использование:\n"
    "  gmv-db create ФАЙЛ                          новая пустая база данных\n"
    "  gmv-db demo ФАЙЛ --orders N [--seed S]      новая база данных с демонстрационными\n"
    "                                              данными: N квитанций\n"
    "  gmv-db check ФАЙЛ                           версия, число строк таблиц, ссылки\n"
    "                                              и корневые папки материалов\n"
    "  gmv-db backup ФАЙЛ КОПИЯ                    целостная копия базы данных, в том числе\n"
    "                                              во время работы программы\n"
    "Файл для create и demo и копия для backup не должны существовать.\n";

// Upper bound of the demo size, so that a typing slip does not fill the disk.
const int MaxOrders = 10'000'000;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int usage() {
    err() << QString::fromUtf8(Usage);
    err().flush();
    return 2;
}

// Removes what a failed command left of a database it created, with the journal files beside it.
void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Creates a new database; fills it with the demo when a number of orders is given. The database is
// built in a file beside the target and renamed into place only when complete, so that an interrupted
// run never leaves a half-made database under the target's name.
int makeDatabase(const QString& path, std::optional<int> orders, quint32 seed) {
    QElapsedTimer timer;
    timer.start();
    if (path.isEmpty()) throw data::DbError(QStringLiteral("Не задано имя файла базы данных."));
    if (QFileInfo::exists(path)) throw data::DbError(QStringLiteral("Файл \"%1\" уже существует.").arg(path));
    const QString building = path + QStringLiteral(".part");
    removeDatabaseFiles(building); // what an interrupted run left
    data::Connection db;
    db.create(building);
    try {
        data::schema::createDatabase(db);
        if (orders) fillDemoDatabase(db, *orders, seed);
        db.close();
        if (!QFile::rename(building, path))
            throw data::DbError(
                QStringLiteral("Не удалось переименовать \"%1\" в \"%2\".").arg(building, path));
    } catch (...) {
        db.close();
        removeDatabaseFiles(building);
        throw;
    }
    if (orders)
        out() << QStringLiteral("Создана демонстрационная база данных \"%1\": %2 квитанций за %3 с.\n")
                     .arg(path)
                     .arg(*orders)
                     .arg(QString::number(timer.elapsed() / 1000.0, 'f', 1)
                              .replace(QLatin1Char('.'), QLatin1Char(',')));
    else
        out() << QStringLiteral("Создана база данных \"%1\".\n").arg(path);
    return 0;
}

// Reads a non-negative whole number of an option; nullopt when the text is not one or is too big.
std::optional<qint64> number(const QString& text, qint64 max) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0 || v > max) return std::nullopt;
    return v;
}

int demo(const QStringList& args) {
    QString path;
    std::optional<int> orders;
    quint32 seed = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--orders") || a == QLatin1String("--seed")) {
            if (i + 1 >= args.size()) return usage();
            const QString value = args[++i];
            if (a == QLatin1String("--orders")) {
                const auto n = number(value, MaxOrders);
                if (!n) {
                    err() << QStringLiteral(
                                 "Неверное число квитанций \"%1\": нужно целое число от 0 до %2.\n")
                                 .arg(value)
                                 .arg(MaxOrders);
                    return 2;
                }
                orders = int(*n);
            } else {
                const auto n = number(value, 0xFFFFFFFFLL);
                if (!n) {
                    err() << QStringLiteral(
                                 "Неверное начальное число \"%1\": нужно целое число от 0 до %2.\n")
                                 .arg(value)
                                 .arg(0xFFFFFFFFLL);
                    return 2;
                }
                seed = quint32(*n);
            }
        } else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            path = a;
        } else {
            return usage();
        }
    }
    if (path.isEmpty() || !orders) return usage();
    return makeDatabase(path, orders, seed);
}

int run(const QStringList& args) {
    if (args.isEmpty()) return usage();
    const QString& command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out() << QString::fromUtf8(Usage);
        return 0;
    }
    if (command == QLatin1String("create") && args.size() == 2) return makeDatabase(args[1], std::nullopt, 0);
    if (command == QLatin1String("demo")) return demo(args.mid(1));
    if (command == QLatin1String("backup") && args.size() == 3) {
        data::Connection db;
        db.open(args[1]);
        data::BackupDatabase(db, args[2]);
        out() << QStringLiteral("Создана резервная копия \"%1\".\n").arg(args[2]);
        return 0;
    }
    if (command == QLatin1String("check") && args.size() == 2) {
        out() << checkDatabase(args[1]);
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int code = 1;
    try {
        code = run(app.arguments().mid(1));
    } catch (const data::DbError& e) {
        err() << e.message() << '\n';
    } catch (const std::exception& e) {
        err() << QString::fromLocal8Bit(e.what()) << '\n';
    }
    out().flush();
    err().flush();
    return code;
}
