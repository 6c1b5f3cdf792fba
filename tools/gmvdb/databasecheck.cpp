/*
 * Checks an existing database on any engine and returns a text report for the user. openExisting
 * opens the target and rewords an open failure on an existing file as "not a database".
 * checkVersionMark requires the DBInfo table and a version equal to the schema's, and describes an
 * empty table or NULL mark as an unfinished copy. checkDatabase runs both, refuses missing tables
 * or columns, adding an upgrade hint when the stored revision is older. It then lists row counts,
 * dangling references, the root material folders and the picture books.
 */
#include "databasecheck.h"

#include "databasetarget.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/picturestore.h"
#include "db/schema.h"
#include "db/schemarevision.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

using core::DbError;

namespace {

// Adds a note when the stored revision differs from the one the program knows. For example, stored
// 3 with known 5 says the program will upgrade it to 5; a newer revision only names the known one.
QString revisionLine(int revision) {
    const int known = db::schema::currentRevision();
    QString line = QStringLiteral("Ревизия структуры: %1").arg(revision);
    if (revision < known)
        line += QStringLiteral(" (программа обновит её до %1 при запуске; или: gmv-db upgrade)").arg(known);
    else if (revision > known)
        line += QStringLiteral(" (новее, чем знает эта программа: %1)").arg(known);
    return line;
}

} // namespace

void openExisting(db::Connection& db, const DatabaseTarget& target) {
    try {
        openTarget(db, target);
    } catch (const DbError& e) {
        // Only a path that exists as a file yet fails to open is called "not a database"; for a
        // server target or a missing file the original error is rethrown unchanged.
        if (target.isServer() || !QFileInfo(target.file).isFile()) throw;
        throw DbError(QStringLiteral("Файл \"%1\" не является базой данных: %2")
                          .arg(target.displayName(), e.message()));
    }
}

QString checkVersionMark(db::Connection& db, const QString& name) {
    if (!db.dialect().hasTable(db, QStringLiteral("DBInfo")))
        throw DbError(
            QStringLiteral("Файл \"%1\" не является базой данных программы: в нём нет таблицы DBInfo.")
                .arg(name));
    auto q = db.select(QStringLiteral("SELECT DBVer FROM DBInfo"));
    // A missing row and a NULL mark both turn into an empty string, so hasRow and isNull are what
    // tell the cases apart for the message.
    const bool hasRow = q->next();
    const QVariant mark = hasRow ? q->toVariant(0) : QVariant();
    q.reset();
    const QString version = mark.toString();
    if (version != QLatin1String(db::schema::Version)) {
        QString found = QStringLiteral("\"%1\"").arg(version);
        if (!hasRow)
            found = QStringLiteral("таблица DBInfo пуста: база данных не готова (например, её копирование "
                                   "было прервано: повторите его той же командой)");
        else if (mark.isNull())
            found = QStringLiteral("версии нет: база данных не готова (например, её копирование было "
                                   "прервано или копия не совпала с источником: повторите его той же "
                                   "командой)");
        throw DbError(QStringLiteral("Неверная версия БД.\nНайдено: %1, требуется \"%2\".")
                          .arg(found, QLatin1String(db::schema::Version)));
    }
    return version;
}

QString checkDatabase(const DatabaseTarget& target) {
    const QString path = target.displayName();
    db::Connection db;
    openExisting(db, target);
    QSet<QString> present;
    for (const db::TableDef& t : db::schema::tables())
        if (db.dialect().hasTable(db, t.name)) present.insert(t.name.toLower());
    // The mark is checked before missing tables are reported, so a file without DBInfo or with a
    // wrong version is refused for that reason first.
    const QString version = checkVersionMark(db, path);
    const int revision = db::schema::storedRevision(db);
    // Tables and columns a later revision brings are missing from an older one until it is upgraded.
    const QString upgradeHint =
        revision < db::schema::currentRevision()
            ? QStringLiteral(" Ревизия структуры %1, а программа работает с ревизией %2: обновите базу "
                             "данных командой gmv-db upgrade.")
                  .arg(revision)
                  .arg(db::schema::currentRevision())
            : QString();

    QStringList missing;
    for (const db::TableDef& t : db::schema::tables())
        if (!t.pictures && !present.contains(t.name.toLower())) missing << t.name; // pictures: below
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("В базе данных \"%1\" нет таблиц: %2.%3")
                          .arg(path, missing.join(QStringLiteral(", ")), upgradeHint));
    // Columns are checked only after every table is found, with the same upgrade hint.
    if (const QStringList columns = db::schema::missingColumns(db); !columns.isEmpty())
        throw DbError(db::schema::missingColumnsMessage(columns) + upgradeHint);

    QStringList out;
    out << QStringLiteral("База данных: %1").arg(path);
    out << QStringLiteral("Версия БД: %1").arg(version);
    out << revisionLine(revision);
    out << QString()
        << QStringLiteral("Таблица").leftJustified(8) + QStringLiteral("Строк").rightJustified(9);
    for (const db::TableDef& t : db::schema::tables()) {
        if (t.pictures) continue; // counted by book below
        const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toLongLong();
        out << t.name.leftJustified(8) + QString::number(rows).rightJustified(9);
    }

    // Rows that refer to a row that is gone (left by versions that did not keep the references).
    QStringList orphans;
    for (const db::ForeignKey& fk : db::schema::foreignKeys()) {
        // Counts child rows with a non-NULL reference and no matching parent row; NULL references
        // are not counted.
        const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 c WHERE c.%2 IS NOT NULL AND NOT "
                                                  "EXISTS (SELECT 1 FROM %3 p WHERE p.%4 = c.%2)")
                                       .arg(fk.table, fk.column, fk.refTable, fk.refColumn))
                             .toLongLong();
        if (n > 0) orphans << QStringLiteral("  %1.%2 → %3: %4").arg(fk.table, fk.column, fk.refTable).arg(n);
    }
    out << QString();
    if (orphans.isEmpty())
        out << QStringLiteral("Ссылки: все строки ссылаются на существующие строки.");
    else
        out << QStringLiteral("Строки со ссылками на несуществующие строки:") << orphans;

    out << QString() << QStringLiteral("Корневые папки материалов:");
    QSet<int> found;
    // The three root folders have ClsID -3, -2 and -1 and are listed in that order.
    auto q =
        db.select(QStringLiteral("SELECT TMCNm, ClsID FROM TMC WHERE IsFld = 1 AND ClsID IN (-3, -2, -1) "
                                 "ORDER BY ClsID, TMCID"));
    while (q->next()) {
        const int cls = int(q->toInt64(1));
        found.insert(cls);
        out << QStringLiteral("  %1 (ClsID %2)").arg(q->isNull(0) ? QString() : q->toText(0)).arg(cls);
    }
    q.reset();
    // A root folder that is absent is only reported, not refused.
    for (int cls : {-3, -2, -1})
        if (!found.contains(cls))
            out << QStringLiteral("  нет папки с ClsID %1: программа создаст её при запуске").arg(cls);
    out << QString() << QStringLiteral("Изображения:");
    // When the engine keeps pictures in a table and Foto is absent, the books are not queried at
    // all.
    if (db.dialect().keepsPicturesInTable() && !present.contains(QStringLiteral("foto"))) {
        out << QStringLiteral("  нет таблицы Foto: программа создаст её при запуске");
    } else {
        for (const QString& book : db::PictureStore::books()) {
            const auto store = db::PictureStore::ofBook(db, book);
            // Each book shows either its missing folder or its key count, right-padded to 9, with
            // its location.
            if (!store->isAvailable())
                out << QStringLiteral("  %1: нет папки %2").arg(book, store->location());
            else
                out << QStringLiteral("  %1%2  (%3)")
                           .arg(book.leftJustified(8))
                           .arg(store->keys().size(), 9)
                           .arg(store->location());
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
