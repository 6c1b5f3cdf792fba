#pragma once

#include "db/bulkinsert.h"
#include "db/cursor.h"
#include "db/fieldtype.h"
#include "db/params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

class Connection;
struct ConnectionOptions;

// What a statement run to its end gives back: the rows it changed and the first column of its first row
// (null when it gives no row).
struct StatementResult {
    qint64 changedRows = 0;
    QVariant firstValue;
};

// One database engine: its own client on the one database a connection has open, and what differs in
// its SQL. The connection owns one; the rest of the program writes its SQL once, in the common part of
// both dialects, and asks the dialect for the few pieces that differ. The dialect alone holds the
// engine's handle (sqlite3*, PGconn*): nothing else reads or writes through it.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The engine's name for messages.
    virtual QString engineName() const = 0;

    // --- the engine's client

    // Opens a database file (creating it when asked) or a server database from a checked libpq
    // connection string. An engine that has no files, or no server, refuses. Throws DbError with the
    // engine's message.
    virtual void openFile(const QString& path, bool creating, const ConnectionOptions& options);
    virtual void openServer(const QString& connectInfo, const ConnectionOptions& options);
    // Closes the handle; nothing happens when none is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Whether a statement that failed broke the connection itself (the server went away): the connection
    // is then closed, and the next statement opens it again.
    virtual bool lostConnection() const { return false; }
    // How long each statement from now on waits for the engine's answer (ConnectionOptions::
    // statementLimitMs; 0: no limit). A file's engine answers by itself: its lock waits are bounded by
    // the busy timeout.
    virtual void setStatementLimit(int) {}
    // Runs one statement, already adapted (adaptSql), with :named parameters bound by value. Throws
    // DbError with the engine's message.
    virtual StatementResult run(const QString& sql, const Params& params) = 0;
    // Opens a cursor over a SELECT already adapted (adaptSql), with :named parameters. Throws DbError.
    virtual std::unique_ptr<Cursor> select(const QString& sql, const Params& params) = 0;
    // Inserts many rows into one table, the columns named in order: a statement prepared once for every
    // row, or the engine's own bulk load. With a key column each row is written at once and its new key
    // given back. Throws DbError.
    virtual std::unique_ptr<BulkInsert> bulkInsert(const QString& table, const QStringList& columns,
                                                   const QString& keyColumn) = 0;
    // Makes a consistent copy of the open database file at `path` (which must not exist yet), also while
    // other connections write to it. Engines without files refuse. Throws DbError.
    virtual void copyFileTo(const QString& path);

    // Runs once the connection is open and before anything is read: session settings, the functions the
    // program's SQL relies on. Changes nothing stored. Throws DbError.
    virtual void prepareSession(Connection& db) const = 0;

    // Checks that the database folds the case of Cyrillic letters as the filters need ("иван" finds
    // "Иван"); throws DbError naming how to make a fitting database when it does not.
    virtual void checkCaseFolding(Connection&) const {}
    // Checks a database file this engine has just opened: a database of this engine, and writable unless
    // it is being created. Reads only the file's schema. Throws DbError.
    virtual void checkOpenedFile(Connection&, const QString&, bool) const {}
    // Whether the statement, run now, begins a write to the database file: a statement that may change
    // data, or begins a transaction, while none is open. Engines without files: never.
    virtual bool beginsFileWrite(const QString&) const { return false; }
    // Switches an accepted database file to the engine's write-ahead journal (nothing on a server).
    virtual void useWriteAheadLog(Connection&) const {}

    // --- where the data lives

    // Whether the database keeps the pictures of the books in its own table Foto (a server, which every
    // workstation reaches), rather than as files beside the database file.
    virtual bool keepsPicturesInTable() const = 0;
    // Whether the database lives in a file beside which the program keeps its pictures and backups.
    bool isFile() const { return !keepsPicturesInTable(); }
    // Refreshes the statistics the engine plans its statements by, after a bulk load (a server plans by
    // them, and reads an index alone only for rows it has marked visible; SQLite needs none). Runs outside
    // a transaction.
    virtual void refreshStatistics(Connection&) const {}
    // Whether a text may hold the NUL character (a server cannot store one).
    virtual bool storesNulInText() const { return true; }
    // The number of tables the database holds (a new database for the program must hold none).
    virtual qint64 tableCount(Connection& db) const = 0;

    // --- the SQL

    // Starts a transaction that will write: on SQLite it takes the write lock at once, so that two
    // workstations never both read and then both fail to write.
    virtual QString beginWriteStatement() const = 0;

    // The column type of a field type in CREATE TABLE (not for AutoInc keys).
    virtual QString columnType(FieldType type) const = 0;
    // The whole definition of a table's autonumber key column, and the statements that go before and
    // after the table's CREATE TABLE for it. Keys are never used again, and a key written explicitly
    // moves the numbering past it.
    virtual QString autoNumberColumn(const QString& table, const QString& column) const = 0;
    virtual QStringList beforeTable(const QString& table, const QString& keyColumn) const;
    virtual QStringList afterTable(const QString& table, const QString& keyColumn) const;
    // Statements that go before all the tables of a new database.
    virtual QStringList schemaPreamble() const { return {}; }
    // Whether the database has a table of this name (in any letter case). Throws DbError when the
    // database cannot be read.
    virtual bool hasTable(Connection& db, const QString& table) const = 0;
    // A SELECT of every column of the database's tables and views: the table's name, the column's name.
    virtual QString columnCatalogSql() const = 0;
    // A table or column name as the program's SQL writes it.
    virtual QString identifier(const QString& name) const = 0;

    // The program's SQL as this engine runs it (PostgreSQL: the case-insensitive LIKE of the filters).
    virtual QString adaptSql(const QString& sql) const { return sql; }

    // The highest key a table's autonumber has handed out (0: none), and moving it on to a value, so
    // that a copied database never hands out a key its source had used.
    virtual qint64 autoNumberHighWater(Connection& db, const QString& table, const QString& key) const = 0;
    virtual void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                        qint64 value) const = 0;
    // The statement that stops (`follow` false) or starts again the autonumber following the keys written
    // explicitly into the table, for a bulk load in one transaction that moves the autonumber itself once
    // when it is done; empty where the engine follows them anyway.
    virtual QString keyFollowingStatement(const QString&, const QString&, bool) const { return {}; }

    // A term of ORDER BY that sorts as the program's datasets sort their rows: nulls first when ascending
    // (last when descending), texts by their characters' codes.
    virtual QString orderTerm(const QString& column, FieldType type, bool descending) const;

    // The column list of CREATE INDEX: the columns it is ordered by, and columns it only carries so that
    // a statement can test them on the index entry.
    virtual QString indexColumns(const QStringList& ordered, const QStringList& carried) const;

    // "a equals b, a null equal to a null".
    virtual QString nullSafeEquals(const QString& left, const QString& right) const = 0;

    // An INSERT that gives back the new row's key as its one result column.
    static QString returningKey(const QString& insertSql, const QString& keyColumn);
};

std::unique_ptr<SqlDialect> makeSqliteDialect();
std::unique_ptr<SqlDialect> makePostgresDialect();

} // namespace db
