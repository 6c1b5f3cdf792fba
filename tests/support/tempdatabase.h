#pragma once

#include "core/event.h"
#include "data/dm.h"
#include "db/connection.h"
#include "scripteddialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class PgDatabase;

// A new workshop database, made by the same creation code as the program's: an SQLite file in a
// temporary folder, or — when the environment variable GMV_TEST_ENGINE is "pg" — a new database on the
// PostgreSQL test server (see PgDatabase), dropped at the end.
class TempDatabase {
public:
    // What the new database holds: the program's tables and fixed rows, or nothing at all (for a test
    // that makes its own tables).
    enum class Contents { Schema, Nothing };
    explicit TempDatabase(Contents contents = Contents::Schema);
    ~TempDatabase();

    bool isServer() const { return bool(m_pg); }
    data::DatabaseKind kind() const {
        return isServer() ? data::DatabaseKind::Server : data::DatabaseKind::File;
    }
    // The file, or the server database's connection string: what the data module is given.
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    // Opens a connection of the caller's on it. Its notices (a refused save) are shown as message boxes on
    // dialogs(), as start-up wires the program's, for the life of this object: the test answers them with
    // a ScriptedDialogs over dialogs(), and one nobody expected fails it.
    void open(db::Connection& db) const;
    // The service the notices of the connections it opens show on.
    core::Dialogs& dialogs() { return m_dialogs; }
    // A second connection to the same database, for checking what was really stored.
    db::Connection& raw();
    // Closes that second connection (it is opened again on the next raw()).
    void closeRaw() { m_raw.close(); }

    // Whether the tests run on PostgreSQL this time.
    static bool onServer();

private:
    TestDialogs m_dialogs;
    QTemporaryDir m_dir;
    std::unique_ptr<PgDatabase> m_pg;
    QString m_path;
    db::Connection m_raw;
    mutable std::vector<core::Subscription> m_notices;
};
