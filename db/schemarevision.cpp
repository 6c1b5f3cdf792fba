#include "db/schemarevision.h"

#include "db/backup.h"
#include "db/connection.h"
#include "db/containsindex.h"
#include "db/dberror.h"
#include "db/longerstatementlimit.h"
#include "db/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace db::schema {

namespace {

const QString RevisionTable = QStringLiteral("DBRev");

// Revision 2: the database records its revision.
void addRevisionTable(Connection& db) {
    createRevisionTable(db);
}

// Revision 3: the orders' issue date is indexed, for the reports that select orders handed back in a period.
void addIssueDateIndex(Connection& db) {
    db.exec(QStringLiteral("CREATE INDEX ix_Dvc_ODt ON Dvc(ODt)"));
}

// Revision 4: the index that serves the order list's "contains" filters on the customer, phone and number.
void addContainsIndex(Connection& db) {
    containsindex::create(db);
}

// Revision 5: the order list and the cash book read their keys in the order they show.
void addListOrderIndexes(Connection& db) {
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_Dvc_List")); // the new order index serves what it served
    for (const QString& statement : listOrderIndexes(db.dialect()))
        db.exec(statement);
}

} // namespace

// The upgrade steps, oldest first: the step at position i moves a database from revision i + 1 to i + 2.
// To change the schema: change what a new database gets (tables(), foreignKeys(), the indexes in
// schema.cpp), then write a function above that brings an existing database of the last revision to the
// same shape (say `void addReportIndexes(Connection& db)` running its CREATE INDEX statements) and append
// one line for it at the end of this list. A step that has been released is never changed, removed or
// moved: databases out there have run it. The test of the revisions checks that a database of
// revision 1 brought up to date has the same tables, columns, indexes and references as a new one.
const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps = {
        {QStringLiteral("учёт ревизии структуры"), addRevisionTable},                      // → 2
        {QStringLiteral("индекс дат выдачи заказов"), addIssueDateIndex},                  // → 3
        {QStringLiteral("индекс поиска по клиенту, телефону и номеру"), addContainsIndex}, // → 4
        {QStringLiteral("индексы порядка списка заказов и кассы"), addListOrderIndexes},   // → 5
    };
    return steps;
}

int currentRevision() {
    return 1 + int(upgradeSteps().size());
}

void createRevisionTable(Connection& db) {
    db.exec(QStringLiteral("CREATE TABLE %1 (Rev %2 NOT NULL)")
                .arg(RevisionTable, db.dialect().columnType(FieldType::Integer)));
}

int storedRevision(Connection& db) {
    if (!db.dialect().hasTable(db, RevisionTable)) return 1;
    const QVariant rev = db.scalar(QStringLiteral("SELECT max(Rev) FROM %1").arg(RevisionTable));
    return rev.isNull() ? 1 : rev.toInt();
}

void recordRevision(Connection& db, int revision) {
    db.exec(QStringLiteral("DELETE FROM %1").arg(RevisionTable));
    db.exec(QStringLiteral("INSERT INTO %1 (Rev) VALUES (:r)").arg(RevisionTable),
            {{QStringLiteral("r"), revision}});
}

QString newerRevisionMessage(int stored, int known) {
    return QStringLiteral("Структура базы данных новее, чем знает эта программа: ревизия %1, а программа "
                          "работает с ревизией %2. Базу данных обновила более новая версия программы; "
                          "установите её.")
        .arg(stored)
        .arg(known);
}

QString upgradeBackupFolder(const QString& databaseFile) {
    return QFileInfo(databaseFile).absoluteDir().filePath(QStringLiteral("Backup"));
}

namespace {

// A copy of the database file as it was before the upgrade, named by the revision and the time, beside
// the daily copies (whose rules leave files of other names alone, so it is kept until someone removes
// it).
QString takeBackup(Connection& db, int revision) {
    const QString folder = upgradeBackupFolder(db.path());
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Не удалось создать папку резервных копий \"%1\".").arg(folder));
    const QString stem = QStringLiteral("%1-rev%2-%3")
                             .arg(QFileInfo(db.path()).completeBaseName())
                             .arg(revision)
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.db").arg(stem).arg(n));
    BackupDatabase(db, path);
    return path;
}

} // namespace

UpgradeOutcome upgradeSchema(Connection& db, const std::function<void(Connection&)>& alsoInTransaction) {
    return upgradeSchema(db, upgradeSteps(), alsoInTransaction);
}

UpgradeOutcome upgradeSchema(Connection& db, const std::vector<UpgradeStep>& steps,
                             const std::function<void(Connection&)>& alsoInTransaction) {
    const int last = 1 + int(steps.size());
    UpgradeOutcome outcome;
    outcome.from = storedRevision(db);
    outcome.to = last;
    if (outcome.from > last) throw DbError(newerRevisionMessage(outcome.from, last));
    if (outcome.from == last && !alsoInTransaction) return outcome;
    if (outcome.from < last && db.dialect().isFile()) outcome.backup = takeBackup(db, outcome.from);

    // An upgrade step may rewrite a whole table.
    const LongerStatementLimit longer(db, db::statementlimit::LongOperationMs);
    Transaction tx(db, true);
    // Writing the version row holds off another workstation's upgrade until this one ends; the revision
    // is read again under that lock, as that workstation may have finished one meanwhile.
    db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = DBVer"));
    outcome.from = storedRevision(db);
    if (outcome.from > last) throw DbError(newerRevisionMessage(outcome.from, last));
    for (int rev = outcome.from; rev < last; ++rev) {
        const UpgradeStep& step = steps[size_t(rev - 1)];
        try {
            step.run(db);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Не удалось обновить структуру базы данных с ревизии %1 до %2 "
                                         "(%3): %4\nБаза данных осталась в ревизии %5.")
                              .arg(rev)
                              .arg(rev + 1)
                              .arg(step.what, e.message())
                              .arg(outcome.from));
        }
    }
    if (outcome.from < last) recordRevision(db, last);
    if (alsoInTransaction) alsoInTransaction(db);
    tx.commit();
    return outcome;
}

bool isUpgradable(const QString& versionMark) {
    return versionMark == QLatin1String(PreviousVersion) || versionMark == QLatin1String(Version);
}

UpgradeOutcome upgradeDatabase(Connection& db) {
    const QString mark = db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString();
    if (!isUpgradable(mark))
        throw DbError(QStringLiteral("База данных версии \"%1\" не может быть обновлена.").arg(mark));
    return upgradeSchema(db, [](Connection& c) {
        // What a new server database comes with and one made before pictures were kept there lacks.
        ensurePictureTable(c); // does nothing where pictures live beside the file
        c.exec(QStringLiteral("UPDATE DBInfo SET DBVer = :v"),
               {{QStringLiteral("v"), QString::fromLatin1(Version)}});
    });
}

} // namespace db::schema
