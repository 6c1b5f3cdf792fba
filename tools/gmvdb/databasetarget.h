#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

// A database named on gmv-db's command line: a file, or "--pg" and a libpq connection string.
struct DatabaseTarget {
    QString file;
    QString server; // set for PostgreSQL
    bool isServer() const { return !server.isEmpty(); }
    // How messages name it.
    QString displayName() const;
};

// Takes one target from the arguments at `i` and moves `i` past it; nullopt when there is none.
std::optional<DatabaseTarget> takeTarget(const QStringList& args, int& i);

// gmv-db's commands may read or write every row: each statement on a server may wait for its answer up to
// statementlimit::LongOperationMs, and a transaction stays open however long the command works between
// two of its statements. The opening functions below set these themselves.
void useToolLimits(db::Connection& db);

// Opens an existing database without changing it.
void openTarget(db::Connection& db, const DatabaseTarget& target);

// Opens a database for a new workshop database: a file that does not exist yet (created), or a server
// database that holds no tables. Throws DbError.
void openNewTarget(db::Connection& db, const DatabaseTarget& target);

// Opens the server database a copy goes into: one that holds no tables, or one that holds an unfinished
// copy (isUnfinishedCopy), which the copy replaces: true then. Throws DbError.
bool openServerCopyTarget(db::Connection& db, const DatabaseTarget& target);

// A new database file is built under a name beside its own (the name and ".part") and put in place by one
// rename when complete, so that an interrupted run never leaves a half-made database under its name.
QString buildingName(const QString& path);
// Removes a database file with the journal files beside it. Never throws.
void removeDatabaseFiles(const QString& path);
// Renames the built file to its name and makes the rename durable; `replacing` lets it take the place of
// a file there (whose journal files are removed first). Throws DbError.
void putBuiltFileInPlace(const QString& building, const QString& path, bool replacing);
