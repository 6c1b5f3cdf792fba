#pragma once

#include <QString>

struct DatabaseTarget;

// gmv-db copy: every table and picture of a database into a new one (copyDatabase), on any engine, in an
// order that lets the same command simply run again after it was cut off at any moment, killed even.
//
// Into a file: the copy is built beside the new name (buildingName) with its pictures in staging folders
// (PictureCopy); once compared it is renamed into place without its version mark, then its pictures are
// moved into place, then the mark is written. Into a server database: the tables are made empty in one
// transaction, filled, compared, and then the mark is written. Either target without its mark is an
// unfinished copy, which the next copy replaces with its own tables and pictures; a target with the mark
// (a finished copy, or a database in use) or anything else under the name is refused.
//
// Returns the report for the user; throws DbError.
QString copyCommand(const DatabaseTarget& from, const DatabaseTarget& to);
