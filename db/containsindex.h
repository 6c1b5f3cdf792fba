#pragma once

#include <QString>

namespace db {

class Connection;

// The index that serves the order list's "contains" filters on the customer's name, the phone and the
// receipt number (Dvc.ClntNm, Dvc.ClntTel, Dvc.N), kept up to date by the database itself.
//
// SQLite: the FTS5 table DvcTxt (trigram tokenizer, case-sensitive) holds the three texts folded by
// like_fold — the very folding of the filters' LIKE — and triggers on Dvc keep it in step. A filter
// pattern's runs of three or more plain characters (between "%" and "_") must each occur in a row that
// matches, so the filter asks DvcTxt for the rows that hold them all and checks only those with LIKE.
// PostgreSQL: GIN trigram indexes (pg_trgm) on the three texts, which the planner uses for the filters'
// case-insensitive regular expression match itself; without the extension the filters scan as before.
// Either way the filter's own match decides, so the rows found are those of a scan.
namespace containsindex {

// The FTS5 table of the order texts.
inline constexpr const char* Table = "DvcTxt";

// Makes the index on a database that has the table Dvc: on SQLite the FTS5 table with its triggers,
// filled from the orders there; on PostgreSQL the extension (when the server has it and the user may
// add it) and the indexes. Runs inside the caller's transaction. Throws DbError.
void create(Connection& db);

// Whether the PostgreSQL database has the trigram indexes (always false on SQLite); the customers' names
// are indexed only where the database's character type knows Cyrillic letters.
bool hasTrigramIndexes(Connection& db);

// The FTS5 query that finds the rows of DvcTxt whose column may match the LIKE pattern (as the filters
// take it: "%" any run, "_" one character, no escape character): every run of three or more plain
// characters of the pattern, folded and quoted as a phrase. Empty when the pattern has no such run (the
// index cannot narrow the rows then).
QString ftsQuery(const QString& column, const QString& pattern);

} // namespace containsindex
} // namespace db
