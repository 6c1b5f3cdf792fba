#pragma once

#include <QString>

namespace db {
class Connection;
}

// Looks into a database (a file or a server database) without changing it and describes it for the user: the
// version mark, the schema's revision, the number of rows of every table, the root material folders and the
// number of pictures of each book. Throws core::DbError with a message for the user when the file is
// missing, is not a database, is not a database of the program or carries another version mark.
struct DatabaseTarget;
QString checkDatabase(const DatabaseTarget& target);

// Refuses, with core::DbError and a message for the user, a database that is no database of the program
// or carries another version mark than the program's; `name` is how the message names it. Returns the mark.
QString checkVersionMark(db::Connection& db, const QString& name);

// Opens a database named on the command line without changing it, telling a file that is no database as
// such. Throws core::DbError.
void openExisting(db::Connection& db, const DatabaseTarget& target);
