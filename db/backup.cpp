#include "db/backup.h"

#include "rules/backupschedule.h"
#include "db/connection.h"
#include "db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace data {

namespace {

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw DbError(QStringLiteral("Не удалось сделать резервную копию \"%1\": %2").arg(target, why));
}

} // namespace

void BackupDatabase(Connection& source, const QString& targetPath) {
    auto* from = static_cast<sqlite3*>(source.sqliteHandle());
    if (!from) fail(targetPath, QStringLiteral("база данных не открыта."));
    if (QFileInfo::exists(targetPath)) fail(targetPath, QStringLiteral("файл уже существует."));
    const QString partPath = targetPath + QStringLiteral(".part");
    QFile::remove(partPath);
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(partPath.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main")) {
            // One step copies every page under one read lock: the copy is a consistent snapshot.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            error = QString::fromUtf8(sqlite3_errmsg(to));
        }
    } else {
        error = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    }
    if (sqlite3_close(to) != SQLITE_OK && error.isEmpty()) error = QStringLiteral("файл копии не закрылся.");
    if (error.isEmpty() && !QFile::rename(partPath, targetPath))
        error = QStringLiteral("не удалось переименовать \"%1\".").arg(partPath);
    if (!error.isEmpty()) {
        QFile::remove(partPath);
        fail(targetPath, error);
    }
}

namespace autobackup {

Outcome run(Connection& source, const QString& folder, const QDate& today) {
    const Plan plan = planBackups(QDir(folder).entryList(QDir::Files), today);
    Outcome outcome;
    outcome.future = plan.future;
    if (plan.due) {
        if (!QDir().mkpath(folder))
            throw DbError(QStringLiteral("Не удалось создать папку резервных копий \"%1\".").arg(folder));
        outcome.written = QDir(folder).filePath(fileName(today));
        BackupDatabase(source, outcome.written);
    }
    for (const QString& name : plan.remove)
        QFile::remove(QDir(folder).filePath(name));
    return outcome;
}

} // namespace autobackup

} // namespace data
