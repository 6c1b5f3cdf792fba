#pragma once

#include "data/dm.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class PgDatabase;

namespace data {
class Connection;
}

// Runs the SQL script of a database of schema revision 1 (schema-revision-1.sql beside this file, with
// its few engine pieces filled in from the connection's dialect) on an empty database. Throws DbError.
void loadRevisionOneScript(data::Connection& db);

// A workshop database of schema revision 1 with rows in every table, on the engine of this run: a file
// in a temporary folder, or a new database on the PostgreSQL test server (GMV_TEST_ENGINE=pg), dropped at
// the end. The constructor fails the running test when it cannot be made.
class RevisionOneDatabase {
public:
    RevisionOneDatabase();
    ~RevisionOneDatabase();

    bool isServer() const { return bool(m_pg); }
    data::DatabaseKind kind() const {
        return isServer() ? data::DatabaseKind::Server : data::DatabaseKind::File;
    }
    // The file, or the server database's connection string.
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    void open(data::Connection& db) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PgDatabase> m_pg;
    QString m_path;
};
