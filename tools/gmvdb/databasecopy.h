#pragma once

#include <QString>

class PictureCopy;

namespace db {
class Connection;
}

// A copy of a workshop database into a new one (any engine to any engine): the same rows with the same
// keys, the receipt counter, and each autonumber's high-water mark, so that the copy never hands out a key
// the source had used; and the pictures of the books. The version mark is written last, by markCopyReady,
// once everything is compared and in place: a copy cut off or found different anywhere before has none,
// is refused as not ready, and counts as an unfinished copy that the next copy may replace.

// Refuses a source that is no database of this program's version and schema revision. Throws DbError.
void checkCopySource(db::Connection& source);

// Whether the database holds an unfinished copy: none but the program's tables, and no version mark.
// Throws DbError.
bool isUnfinishedCopy(db::Connection& db);

// Makes the program's tables, empty, in `target` (in place of an unfinished copy's when `replacing`), and
// copies every table and, through `pictures`, every picture into it, leaving the version mark empty. At
// the end every table's row count and checksum and every book's pictures are compared. Returns a report
// for the user; throws DbError.
QString copyDatabase(db::Connection& source, db::Connection& target, PictureCopy& pictures, bool replacing);

// Writes the version mark into a complete copy: from now on it is ready. Throws DbError.
void markCopyReady(db::Connection& target);

// A checksum of a table's rows in key order, the same for equal rows on any engine; the column `leftOut`
// (if any) is not part of it.
QString tableChecksum(db::Connection& db, const QString& table, const QString& leftOut = QString());
