/*
 * Copies an open SQLite database with the online backup API into a ".part" file, and renames it to
 * the target only when the copy succeeded; every failure becomes a DbError. The autobackup helpers
 * build on it. run checks isDue against the newest dated file, writes the day's copy through
 * BackupDatabase, then deletes the dated files that rank past KeptCopies.
 */
#include "backup.h"

#include "connection.h"
#include "dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    // A ".part" file already there is removed first, so the backup is written into a newly created
    // file.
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
        // sqlite3_open_v2 can return a handle even when it fails; that handle's message is more
        // specific than the bare result code.
        error = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    }
    // The handle is closed on every path; sqlite3_close accepts a null handle. A failed close is
    // reported only when nothing failed before it.
    if (sqlite3_close(to) != SQLITE_OK && error.isEmpty()) error = QStringLiteral("файл копии не закрылся.");
    if (error.isEmpty() && !QFile::rename(partPath, targetPath))
        error = QStringLiteral("не удалось переименовать \"%1\".").arg(partPath);
    if (!error.isEmpty()) {
        QFile::remove(partPath);
        fail(targetPath, error);
    }
}

namespace autobackup {

QString fileName(const QDate& day) {
    return QStringLiteral("gmv-%1.db").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList existing(const QString& folder) {
    static const QRegularExpression name(QStringLiteral("^gmv-\\d{4}-\\d{2}-\\d{2}\\.db$"));
    QStringList files;
    // The date in the name is zero-padded year-month-day, so reverse name order is newest-first
    // date order.
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (name.match(f).hasMatch()) files << f;
    return files;
}

bool isDue(const QString& folder, const QDateTime& now) {
    const QStringList files = existing(folder);
    if (files.isEmpty()) return true;
    const QDateTime newest = QFileInfo(QDir(folder).filePath(files.first())).lastModified();
    // Uses the newest file's modification time, not the date in its name. A copy written 23 hours
    // before `now` means no backup is due.
    return newest.secsTo(now) >= 24 * 60 * 60;
}

QString run(Connection& source, const QString& folder, const QDateTime& now) {
    if (!isDue(folder, now)) return QString();
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Не удалось создать папку резервных копий \"%1\".").arg(folder));
    const QString target = QDir(folder).filePath(fileName(now.date()));
    // isDue can be true while today's file exists, when that file's modification time is a day or
    // more old.
    if (QFileInfo::exists(target)) return QString(); // today's copy is there already
    BackupDatabase(source, target);
    const QStringList files = existing(folder);
    // With 16 dated files, indexes 14 and 15, the two oldest, are removed.
    for (qsizetype i = KeptCopies; i < files.size(); ++i)
        QFile::remove(QDir(folder).filePath(files[i]));
    return target;
}

} // namespace autobackup

} // namespace data
