#pragma once

#include <QString>

// Looks into a database (a file or a server database) without changing it and describes it for the user: the
// version mark, the number of rows of every table, the root material folders and the number of pictures
// of each book. Throws data::DbError with a message for the user when the file is missing, is not a
// database, is not a database of the program or carries another version mark.
struct DatabaseTarget;
QString checkDatabase(const DatabaseTarget& target);
