#pragma once

#include <QString>

struct DatabaseTarget;

// Brings a database of the program's version mark to the schema's current revision, as the program does
// when it starts: a database file is first copied into the folder "Backup" beside it, the steps run in one
// transaction. Returns a report for the user; throws core::DbError (a database of another version mark or
// of a newer revision is refused unchanged, a failed upgrade leaves the old revision).
QString upgradeDatabase(const DatabaseTarget& target);
