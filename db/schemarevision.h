#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace db {

class Connection;

// The revisions of the program's own schema. The version mark (DBInfo.DBVer) says which databases the
// program accepts at all and stays as it is; beside it the table DBRev holds the revision of the tables,
// columns, indexes and references the database has. A database without that table is of revision 1, the
// schema as it was before revisions were counted. An accepted database of an older revision is brought up
// to date by the upgrade steps below, all in one transaction; one of a newer revision is refused.
namespace schema {

// One step of the upgrade: moves a database from one revision to the next. It runs inside the upgrade's
// transaction and throws DbError on failure (the whole upgrade is rolled back then).
struct UpgradeStep {
    QString what; // what the step brings, for messages
    std::function<void(Connection&)> run;
};

// The steps in order: the first moves revision 1 to 2, each next one a revision further.
const std::vector<UpgradeStep>& upgradeSteps();
// The revision this program makes and works with: 1 + the number of steps.
int currentRevision();

// The revision the database records; 1 when it records none. Throws DbError.
int storedRevision(Connection& db);
// Makes the revision table of a new database (revision 2 and later have it).
void createRevisionTable(Connection& db);
// Records `revision` as the database's; the revision table must be there. Throws DbError.
void recordRevision(Connection& db, int revision);

// The message that refuses a database of a revision newer than this program knows.
QString newerRevisionMessage(int stored, int known);

struct UpgradeOutcome {
    int from = 0;
    int to = 0;
    QString backup; // the copy of the database file taken before the upgrade; empty when none was taken
    bool upgraded() const { return from != to; }
};

// Brings the database to the last revision of `steps` (the program's own by default): refuses a newer
// revision with newerRevisionMessage; on a database file takes a copy into the folder "Backup" beside it
// first; then runs the missing steps and records the new revision in one transaction, together with
// `alsoInTransaction` when given. A database already up to date is left as it is (and no copy is taken).
// Throws DbError; a failed upgrade leaves the database at its old revision.
UpgradeOutcome upgradeSchema(Connection& db, const std::function<void(Connection&)>& alsoInTransaction = {});
UpgradeOutcome upgradeSchema(Connection& db, const std::vector<UpgradeStep>& steps,
                             const std::function<void(Connection&)>& alsoInTransaction = {});

// The folder the copy taken before an upgrade goes into: "Backup" beside the database file.
QString upgradeBackupFolder(const QString& databaseFile);

// Whether the updater brings a database of this version mark up to date (it is the previous one or
// the current one).
bool isUpgradable(const QString& versionMark);
// The updater's upgrade of a database of an accepted version mark: the schema brought to the current
// revision and the current version mark written, in one transaction (on a file after taking a copy).
// Throws DbError.
UpgradeOutcome upgradeDatabase(Connection& db);

} // namespace schema
} // namespace db
