#pragma once

#include <QString>

namespace data {
class Connection;
}

// Copies every table of a workshop database into a new one (any engine to any engine): the same rows
// with the same keys, the receipt counter, and each autonumber's high-water mark, so that the copy never
// hands out a key the source had used; and the pictures of the books (from the folders beside a file or
// the server's table, into the folders beside the new file or the new server database's table; the
// folders beside a new file must hold no pictures yet). At the end every table's row count and checksum
// and every book's pictures are compared; the version mark is written only when all of them agree, so a
// copy cut off halfway or found different has none and is refused as not ready.
// `target` is open on a new, empty database; the program's tables are made in it. Returns a report for
// the user; throws DbError.
QString copyDatabase(data::Connection& source, data::Connection& target);

// A checksum of a table's rows in key order, the same for equal rows on any engine; the column `leftOut`
// (if any) is not part of it.
QString tableChecksum(data::Connection& db, const QString& table, const QString& leftOut = QString());
