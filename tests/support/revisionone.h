#pragma once

#include "tempdatabase.h"

// Runs the SQL script of a database of schema revision 1 (schema-revision-1.sql beside this file, with
// its few engine pieces filled in from the connection's dialect) on an empty database. Throws DbError.
void loadRevisionOneScript(db::Connection& db);

// A workshop database of schema revision 1 with rows in every table, on the engine of this run: a file
// in a temporary folder, or a new database on the PostgreSQL test server (GMV_TEST_ENGINE=pg), dropped at
// the end. The constructor fails the running test when it cannot be made.
class RevisionOneDatabase : public TempDatabase {
public:
    RevisionOneDatabase();
};
