#pragma once

#include "fieldtype.h"

#include <QString>
#include <QVariant>
#include <memory>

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

    // Starts a transaction that will write: on SQLite it takes the write lock at once, so that two
    // workstations never both read and then both fail to write.
    virtual QString beginWriteStatement() const = 0;

    // The column type of a field type in CREATE TABLE; for AutoInc the whole key definition.
    virtual QString columnType(FieldType type) const = 0;

    // "a equals b, a null equal to a null".
    virtual QString nullSafeEquals(const QString& left, const QString& right) const = 0;

    // A value as the engine stores it: money as its raw integer, yes/no as 0/1; dates as ISO text in
    // SQLite and as timestamps in PostgreSQL.
    virtual QVariant toStorage(const QVariant& value) const;

    // An INSERT that gives back the new row's key as its one result column.
    static QString returningKey(const QString& insertSql, const QString& keyColumn);
};

std::unique_ptr<SqlDialect> makeSqliteDialect();

} // namespace data
