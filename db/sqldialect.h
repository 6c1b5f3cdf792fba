#pragma once

#include "db/cursor.h"
#include "db/fieldtype.h"
#include "db/params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDriver;

namespace data {

class Connection;
struct ConnectionOptions;

// What differs between the database engines the program works on. The connection owns one; the rest
// of the program writes its SQL once, in the common part of both dialects, and asks the dialect for the
// few pieces that differ.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The engine's name for messages, and the Qt driver that reaches it.
    virtual QString engineName() const = 0;
    virtual QString driverName() const = 0;
    virtual QString connectOptions(const ConnectionOptions& options) const = 0;
    // Runs once the connection is open and before anything is read: session settings, the functions the
    // program's SQL relies on. Changes nothing stored. Throws DbError.
    virtual void prepareSession(Connection& db) const = 0;

    // Checks that the database folds the case of Cyrillic letters as the filters need ("иван" finds
    // "Иван"); throws DbError naming how to make a fitting database when it does not.
    virtual void checkCaseFolding(Connection&) const {}
    // Checks a database file this engine has just opened: a database of this engine, and writable unless
    // it is being created. Reads only the file's schema. Returns the engine's own handle of it; engines
    // without files refuse. Throws DbError.
    virtual void* checkOpenedFile(Connection& db, const QString& path, bool creating) const;
    // Whether the statement, run now, begins a write to the database file: a statement that may change
    // data, or begins a transaction, while none is open. Engines without files: never.
    virtual bool beginsFileWrite(Connection&, const QString&) const { return false; }
    // Switches an accepted database file to the engine's write-ahead journal (nothing on a server).
    virtual void useWriteAheadLog(Connection&) const {}
    // Opens a cursor over a SELECT already adapted to this engine (adaptSql), with :named parameters.
    // Throws DbError.
    virtual std::unique_ptr<Cursor> select(Connection& db, const QString& sql,
                                           const Params& params) const = 0;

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
    // Whether parameter values are written into the statement as literals escaped by the driver, rather
    // than bound: PostgreSQL must know every parameter's type when a statement is prepared, and a
    // parameter compared with NULL or used twice has none.
    virtual bool inlinesParameters() const { return false; }

    // The highest key a table's autonumber has handed out (0: none), and moving it on to a value, so
    // that a copied database never hands out a key its source had used.
    virtual qint64 autoNumberHighWater(Connection& db, const QString& table, const QString& key) const = 0;
    virtual void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                        qint64 value) const = 0;

    // "a equals b, a null equal to a null".
    virtual QString nullSafeEquals(const QString& left, const QString& right) const = 0;

    // A stored value (toStorage) as a constant of this engine's SQL, for a statement that carries its
    // values written in. The default is the driver's own escaping.
    virtual QString literal(const QVariant& stored, const QSqlDriver& driver) const;

    // A value as the engine stores it: money as its raw integer, yes/no as 0/1; dates as ISO text in
    // SQLite and as timestamps in PostgreSQL.
    virtual QVariant toStorage(const QVariant& value) const;

    // An INSERT that gives back the new row's key as its one result column.
    static QString returningKey(const QString& insertSql, const QString& keyColumn);
};

std::unique_ptr<SqlDialect> makeSqliteDialect();
std::unique_ptr<SqlDialect> makePostgresDialect();

} // namespace data
