#include "databasetarget.h"

#include "db/connection.h"
#include "db/dberror.h"

QString DatabaseTarget::displayName() const {
    return isServer() ? QStringLiteral("PostgreSQL: %1").arg(server) : file;
}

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

void useToolLimits(data::Connection& db) {
    data::ConnectionOptions options = db.options();
    options.statementLimitMs = data::statementlimit::LongOperationMs;
    // A command may work out much between two statements of one transaction (the demo's rows).
    options.idleTransactionLimitMs = 0;
    db.setOptions(options);
}

void openTarget(data::Connection& db, const DatabaseTarget& target) {
    useToolLimits(db);
    if (target.isServer())
        db.openServer(target.server);
    else
        db.open(target.file);
}

void openNewTarget(data::Connection& db, const DatabaseTarget& target) {
    useToolLimits(db);
    if (!target.isServer()) {
        db.create(target.file);
        return;
    }
    db.openServer(target.server);
    db.dialect().checkCaseFolding(db);
    const qint64 tables = db.dialect().tableCount(db);
    if (tables > 0)
        throw data::DbError(QStringLiteral("В базе данных PostgreSQL уже есть таблицы (%1): для новой базы "
                                           "программы нужна пустая.")
                                .arg(tables));
}
