/*
 * Writes a copy of the open database under a temporary ".part" name and renames it into place, and
 * runs the dated automatic backups kept in one folder, following the plan from the backup schedule
 * rules.
 */
#include "db/backup.h"

#include "core/durablefile.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "rules/backupschedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw DbError(QStringLiteral("Не удалось сделать резервную копию \"%1\": %2").arg(target, why));
}

} // namespace

void BackupDatabase(Connection& source, const QString& targetPath) {
    if (!source.isOpen()) fail(targetPath, QStringLiteral("база данных не открыта."));
    if (QFileInfo::exists(targetPath)) fail(targetPath, QStringLiteral("файл уже существует."));
    const QString partPath = targetPath + QStringLiteral(".part");
    // Clears a ".part" file left by an earlier failed run.
    QFile::remove(partPath);
    QString error;
    try {
        source.copyFileTo(partPath);
    } catch (const DbError& e) {
        error = e.message();
    }
    // An empty error means success at each step: a failed copy keeps its message and skips the
    // rename, and either failure removes the part file before throwing.
    if (error.isEmpty()) error = core::renameDurably(partPath, targetPath);
    if (!error.isEmpty()) {
        QFile::remove(partPath);
        fail(targetPath, error);
    }
}

namespace autobackup {

Outcome run(Connection& source, const QString& folder, const QDate& today) {
    const rules::autobackup::Plan plan =
        rules::autobackup::planBackups(QDir(folder).entryList(QDir::Files), today);
    Outcome outcome;
    outcome.future = plan.future;
    // Copies are removed only after today's copy is written; if BackupDatabase throws, the removal
    // loop is never reached.
    if (plan.due) {
        if (!QDir().mkpath(folder))
            throw DbError(QStringLiteral("Не удалось создать папку резервных копий \"%1\".").arg(folder));
        outcome.written = QDir(folder).filePath(rules::autobackup::fileName(today));
        BackupDatabase(source, outcome.written);
    }
    for (const QString& name : plan.remove)
        QFile::remove(QDir(folder).filePath(name));
    return outcome;
}

} // namespace autobackup

} // namespace db
