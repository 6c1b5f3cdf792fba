#include "copycommand.h"

#include "databasecopy.h"
#include "databasetarget.h"
#include "picturecopy.h"

#include "db/connection.h"
#include "db/dberror.h"

#include <QFileInfo>

using core::DbError;

namespace {

// Whether the file under the copy's name is an unfinished copy, which the copy replaces; anything else
// there is refused.
bool replacesUnfinishedFile(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    bool unfinished = false;
    try {
        db::Connection db;
        db.open(path); // closing it leaves no journal behind
        unfinished = isUnfinishedCopy(db);
    } catch (const DbError&) {
    }
    if (!unfinished) throw DbError(QStringLiteral("Файл \"%1\" уже существует.").arg(path));
    return true;
}

QString copyToServer(db::Connection& source, const DatabaseTarget& to) {
    db::Connection target;
    const bool replacing = openServerCopyTarget(target, to);
    PictureCopy pictures(source, target);
    pictures.checkTarget(replacing);
    const QString report = copyDatabase(source, target, pictures, replacing);
    markCopyReady(target);
    return report;
}

QString copyToFile(db::Connection& source, const QString& path) {
    if (path.isEmpty()) throw DbError(QStringLiteral("Не задано имя файла базы данных."));
    const bool replacing = replacesUnfinishedFile(path);
    const QString building = buildingName(path);
    removeDatabaseFiles(building); // what an interrupted run left
    db::Connection target;
    target.create(building);
    PictureCopy pictures(source, target);
    QString report;
    try {
        pictures.checkTarget(replacing);
        report = copyDatabase(source, target, pictures, false);
        target.close();
    } catch (...) {
        target.close();
        pictures.discard();
        removeDatabaseFiles(building);
        throw;
    }
    // From here on the file under its name is an unfinished copy until the mark is written.
    putBuiltFileInPlace(building, path, replacing);
    target.open(path);
    pictures.finish();
    markCopyReady(target);
    return report;
}

} // namespace

QString copyCommand(const DatabaseTarget& from, const DatabaseTarget& to) {
    db::Connection source;
    openTarget(source, from);
    checkCopySource(source);
    return to.isServer() ? copyToServer(source, to) : copyToFile(source, to.file);
}
