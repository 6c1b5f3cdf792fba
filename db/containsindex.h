#pragma once

#include <QString>

namespace db {

class Connection;

// The index that serves the order list's "contains" filters on the customer's name, the phone and the
// receipt number (Dvc.ClntNm, Dvc.ClntTel, Dvc.N), kept up to date by the database itself.
//
// SQLite: the FTS5 table DvcTxt (trigram tokenizer, SQLite's own case folding) holds the three texts,
// and triggers on Dvc keep it in step. The triggers use only SQLite's built-in SQL, so any other tool
// (the sqlite3 shell, a database browser) may still add, change and delete orders. A filter pattern's
// runs of three or more plain characters (between "%" and "_") must each occur in a row that matches, so
// the filter asks DvcTxt for the rows that hold them all and checks only those with LIKE.
// The index's folding must make equal every two characters the filters' LIKE (db/unicodelike.*) takes
// as equal, or the index would lose rows. SQLite's folding misses a few pairs: eight old Cyrillic letter
// variants (U+1C80..U+1C87) that LIKE takes for в, д, о, с, т, ъ and ѣ are turned into those letters
// by replace() in the triggers; the other pairs are of scripts a workshop's texts hardly hold (Georgian,
// Cherokee, Osage, ...), so a pattern's character outside Latin (U+0000..U+024F) and Cyrillic
// (U+0400..U+0527) ends a run as a wildcard does, and LIKE alone decides it.
// PostgreSQL: GIN trigram indexes (pg_trgm) on the three texts, which the planner uses for the filters'
// case-insensitive regular expression match itself; without the extension the filters scan as before.
// Either way the filter's own match decides, so the rows found are those of a scan.
namespace containsindex {

// The FTS5 table of the order texts and its tokenizer.
inline constexpr const char* Table = "DvcTxt";
inline constexpr const char* Tokenizer = "trigram case_sensitive 0";

// Whether a table of an SQLite database belongs to the text index: the FTS5 table or one SQLite keeps
// its contents in ("DvcTxt_data", ...). Any letter case.
bool ownsTable(const QString& name);

// The SQL expression of the text the index holds for the value `value` (an SQL expression).
QString indexedText(const QString& value);

// Whether a pattern's character is looked up in the index (else it ends a run as a wildcard does).
bool lookedUp(char32_t c);

// Makes the index on a database that has the table Dvc: on SQLite the FTS5 table with its triggers,
// filled from the orders there; on PostgreSQL the extension (when the server has it and the user may
// add it) and the indexes. Runs inside the caller's transaction. Throws DbError.
void create(Connection& db);

// Whether the PostgreSQL database has the trigram indexes (always false on SQLite); the customers' names
// are indexed only where the database's character type knows Cyrillic letters.
bool hasTrigramIndexes(Connection& db);

// The FTS5 query that finds the rows of DvcTxt whose column may match the LIKE pattern (as the filters
// take it: "%" any run, "_" one character, no escape character): every run of three or more plain
// characters of the pattern that are looked up, quoted as a phrase. Empty when the pattern has no such run
// (the index cannot narrow the rows then).
QString ftsQuery(const QString& column, const QString& pattern);

} // namespace containsindex
} // namespace db
