/*
 * Opens an existing database and refuses one with another version mark. It then runs the schema
 * upgrade and turns the outcome into a report for the user, giving the from and to revisions and
 * the backup path when one was made.
 */
#include "databaseupgrade.h"

#include "databasecheck.h"
#include "databasetarget.h"

#include "db/connection.h"
#include "db/schemarevision.h"

QString upgradeDatabase(const DatabaseTarget& target) {
    const QString name = target.displayName();
    db::Connection db;
    openExisting(db, target);
    // The mark is checked before upgradeSchema, so a foreign database is refused without any
    // change.
    checkVersionMark(db, name);
    const db::schema::UpgradeOutcome outcome = db::schema::upgradeSchema(db);
    // When nothing was upgraded, the report gives only the current revision, outcome.to.
    if (!outcome.upgraded())
        return QStringLiteral("Структура базы данных \"%1\" уже в ревизии %2: обновлять нечего.\n")
            .arg(name)
            .arg(outcome.to);
    QString report = QStringLiteral("Структура базы данных \"%1\" обновлена с ревизии %2 до ревизии %3.\n")
                         .arg(name)
                         .arg(outcome.from)
                         .arg(outcome.to);
    if (!outcome.backup.isEmpty())
        report += QStringLiteral("Копия базы данных до обновления: \"%1\".\n").arg(outcome.backup);
    return report;
}
