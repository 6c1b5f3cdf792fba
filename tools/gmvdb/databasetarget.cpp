/*
 * Turns command-line arguments into DatabaseTarget values and opens them: existing databases, new
 * ones, and the targets of a copy. Each opening applies useToolLimits first. A new database file
 * is built under its ".part" name, moved into place by putBuiltFileInPlace, and cleared together
 * with its journal files by removeDatabaseFiles.
 */
#include "databasetarget.h"

#include "databasecopy.h"

#include "core/durablefile.h"
#include "db/connection.h"
#include "db/dberror.h"

#include <QFile>

QString DatabaseTarget::displayName() const {
    return isServer() ? QStringLiteral("PostgreSQL: %1").arg(server) : file;
}

// "--pg" takes the next argument as the connection string, and a blank or missing one gives
// nullopt. Any other argument starting with '-' is refused, and anything else is a file. For
// example, ["--pg", "host=h", "a.db"] at i = 0 gives a server target and leaves i at 2.
std::optional<DatabaseTarget> takeTarget(const QStringList& args, int& i) {
    if (i >= args.size()) return std::nullopt;
    if (args[i] == QLatin1String("--pg")) {
        if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty()) return std::nullopt;
        DatabaseTarget t;
        t.server = args[i + 1];
        i += 2;
        return t;
    }
    if (args[i].startsWith(QLatin1Char('-'))) return std::nullopt; // an option this command does not take
    DatabaseTarget t;
    t.file = args[i++];
    return t;
}

void useToolLimits(db::Connection& db) {
    db::ConnectionOptions options = db.options();
    options.statementLimitMs = db::statementlimit::LongOperationMs;
    // A command may work out much between two statements of one transaction (the demo's rows).
    options.idleTransactionLimitMs = 0;
    db.setOptions(options);
}

void openTarget(db::Connection& db, const DatabaseTarget& target) {
    useToolLimits(db);
    if (target.isServer())
        db.openServer(target.server);
    else
        db.open(target.file);
}

namespace {

// Opens a server database for a new workshop database; true when it holds an unfinished copy and
// `unfinishedCopyAllowed`, else it must hold no tables.
bool openServerTarget(db::Connection& db, const DatabaseTarget& target, bool unfinishedCopyAllowed) {
    useToolLimits(db);
    db.openServer(target.server);
    // Case folding is checked before tables are counted, so an unsuitable server is refused even
    // when it is empty.
    db.dialect().checkCaseFolding(db);
    const qint64 tables = db.dialect().tableCount(db);
    // An empty database is a fresh target, and false tells the caller there is nothing to replace.
    if (tables == 0) return false;
    if (unfinishedCopyAllowed && isUnfinishedCopy(db)) return true;
    throw core::DbError(QStringLiteral("В базе данных PostgreSQL уже есть таблицы (%1): для новой базы "
                                       "программы нужна пустая.")
                            .arg(tables));
}

} // namespace

void openNewTarget(db::Connection& db, const DatabaseTarget& target) {
    if (target.isServer()) {
        openServerTarget(db, target, false);
        return;
    }
    useToolLimits(db);
    db.create(target.file);
}

bool openServerCopyTarget(db::Connection& db, const DatabaseTarget& target) {
    return openServerTarget(db, target, true);
}

QString buildingName(const QString& path) {
    return path + QStringLiteral(".part");
}

void removeDatabaseFiles(const QString& path) {
    // The empty suffix removes the database file itself along with its journals. A missing file is
    // simply skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void putBuiltFileInPlace(const QString& building, const QString& path, bool replacing) {
    if (replacing)
        for (const char* suffix : {"-wal", "-shm", "-journal"}) // they belong to the file replaced
            QFile::remove(path + QLatin1String(suffix));
    const QString error = core::renameDurably(
        building, path, replacing ? core::ExistingEntry::Replace : core::ExistingEntry::Keep);
    // renameDurably reports failure as a non-empty text, which becomes the DbError's reason.
    if (!error.isEmpty())
        throw core::DbError(QStringLiteral("Новый файл базы данных не поставлен на место: %1.").arg(error));
}
