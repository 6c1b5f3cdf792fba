/*
 * Copies every table of the program's schema from one connection into another through the target's
 * bulk writer, then checks the copy against the source. copyDatabase sets the order:
 * makeEmptyTables first, then each ordinary table in its own transaction together with its
 * autonumber high-water mark, then the pictures through PictureCopy, and the version table last
 * with its mark cleared. After that, the picture verification and compareTables run, and any
 * difference throws. The mark is written only later, by markCopyReady, and isUnfinishedCopy
 * recognises a database left without it. canonical and tableChecksum turn each value into text
 * that does not depend on the engine, so the checksums of source and copy can be compared.
 */
#include "databasecopy.h"

#include "picturecopy.h"

#include "db/connection.h"
#include "db/containsindex.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>

using core::DbError;

namespace {

// The table of the schema's revision, which every copy has beside the tables it copies.
const QString RevisionTable = QStringLiteral("DBRev");

QString columnList(const db::TableDef& t) {
    QStringList names;
    for (const db::ColumnDef& c : t.columns)
        names << c.name;
    return names.join(QStringLiteral(", "));
}

// Rows are ordered by the key so that both engines return them in the same order for
// tableChecksum. A table without a key gets no ORDER BY, and its row order is then the engine's
// own.
QString selectAll(const db::TableDef& t) {
    return QStringLiteral("SELECT %1 FROM %2%3")
        .arg(columnList(t), t.name, t.key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + t.key);
}

// A stored value as text that is the same on every engine.
QString canonical(const QVariant& v, db::FieldType type) {
    // "\N" marks a null, so a NULL text and an empty text give different checksums.
    if (v.isNull()) return QStringLiteral("\\N");
    switch (type) {
    case db::FieldType::Currency:
        return QString::number(v.value<rules::Currency>().raw());
    case db::FieldType::Float:
        // Seventeen significant digits tell any two doubles apart, so a value rounded on one
        // engine shows up as a difference.
        return QString::number(v.toDouble(), 'g', 17);
    case db::FieldType::DateTime:
        return rules::formatStoredDateTime(v.toDateTime());
    case db::FieldType::Blob:
        // Bytes become hex, so the bytes 0x00 and 0xFF give "00ff".
        return QString::fromLatin1(v.toByteArray().toHex());
    case db::FieldType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// A text with a NUL character, which a file can hold and a server cannot: the user is told where it is.
void checkNoNul(const db::TableDef& t, const std::vector<QVariant>& values, qint64 rowNumber) {
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const db::FieldType type = t.columns[i].type;
        if (type != db::FieldType::Text && type != db::FieldType::Memo) continue;
        if (!values[i].toString().contains(QChar(0))) continue;
        // The row is named by its key value when the table has one, found through the key column's
        // index (its pointer minus the start of columns). Otherwise it is named by its 1-based
        // position in select order.
        const db::ColumnDef* key = t.key.isEmpty() ? nullptr : t.column(t.key);
        const QString row = key ? QStringLiteral("строке с %1 = %2")
                                      .arg(t.key, values[size_t(key - t.columns.data())].toString())
                                : QStringLiteral("строке %1").arg(rowNumber);
        throw DbError(QStringLiteral("Таблица %1, в %2, поле %3: в тексте есть знак NUL (код 0), а сервер "
                                     "PostgreSQL не может хранить этот знак. Уберите его в исходной базе "
                                     "данных и повторите копирование.")
                          .arg(t.name, row, t.columns[i].name));
    }
}

// Runs a write into the target's table; the engine's refusal names the table.
template <typename Write> auto writingTo(const db::TableDef& t, Write write) {
    // Returns write()'s result unchanged. A DbError is thrown again with the table name in front,
    // as "name: message".
    try {
        return write();
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("%1: %2").arg(t.name, e.message()));
    }
}

qint64 copyTable(db::Connection& source, db::Connection& target, const db::TableDef& t) {
    QStringList columns;
    for (const db::ColumnDef& c : t.columns)
        columns << c.name;
    // One bulk writer serves the whole table. Its creation is wrapped too, so a refusal there also
    // names the table.
    const auto writer = writingTo(t, [&] { return target.bulkInsert(t.name, columns); });
    // Values are searched for NUL only when the target's dialect cannot store that character in
    // text.
    const bool refusesNul = !target.dialect().storesNulInText();
    auto rows = source.select(selectAll(t));
    std::vector<QVariant> values(t.columns.size());
    qint64 n = 0;
    while (rows->next()) {
        // A null column stays an empty QVariant and is never passed to readStoredValue.
        for (int i = 0; i < int(t.columns.size()); ++i)
            values[size_t(i)] =
                rows->isNull(i) ? QVariant() : db::readStoredValue(*rows, i, t.columns[size_t(i)].type);
        // n + 1 gives the 1-based number of the current row for the message.
        if (refusesNul) checkNoNul(t, values, n + 1);
        writingTo(t, [&] { return writer->add(values); });
        ++n;
    }
    // finish() is wrapped as well, so a refusal at the end of the table still names it.
    writingTo(t, [&] { writer->finish(); });
    return n;
}

} // namespace

// For each row in key order, the canonical texts of its columns (all but `leftOut`) are joined by
// tabs and hashed with SHA-256, followed by a newline. The result keeps the first 16 hex
// characters, which are the first 8 bytes of the digest.
QString tableChecksum(db::Connection& db, const QString& name, const QString& leftOut) {
    const db::TableDef& t = *db::schema::table(name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto rows = db.select(selectAll(t));
    while (rows->next()) {
        QStringList values;
        for (int i = 0; i < int(t.columns.size()); ++i) {
            if (t.columns[size_t(i)].name == leftOut) continue;
            const db::FieldType type = t.columns[size_t(i)].type;
            values << canonical(rows->isNull(i) ? QVariant() : db::readStoredValue(*rows, i, type), type);
        }
        hash.addData(values.join(QLatin1Char('\t')).toUtf8());
        hash.addData("\n");
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

namespace {

const QString VersionTable = QStringLiteral("DBInfo");
const QString VersionColumn = QStringLiteral("DBVer");

// Every table's row count and checksum compared, the version mark left out (the copy has none yet).
void compareTables(db::Connection& source, db::Connection& target) {
    for (const db::TableDef& t : db::schema::tables()) {
        if (t.pictures) continue; // compared by the picture copy
        // Row counts are compared before checksums, so the message gives both numbers when rows
        // are missing or extra.
        const qint64 a = source.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toLongLong();
        const qint64 b = target.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toLongLong();
        if (a != b)
            throw DbError(QStringLiteral("Копия не совпадает с источником: в таблице %1 строк %2 вместо %3.")
                              .arg(t.name)
                              .arg(b)
                              .arg(a));
        // The version column is left out of the checksum because the copy holds NULL there until
        // markCopyReady runs.
        const QString leftOut = t.name == VersionTable ? VersionColumn : QString();
        if (tableChecksum(source, t.name, leftOut) != tableChecksum(target, t.name, leftOut))
            throw DbError(
                QStringLiteral("Копия не совпадает с источником: в таблице %1 другие значения.").arg(t.name));
    }
}

// The program's tables, empty, made in one transaction, in place of the tables of an unfinished copy when
// `replacing`: at no moment does the target hold tables with a version mark that are not a complete copy.
void makeEmptyTables(db::Connection& target, bool replacing) {
    // Drops and creates run in one transaction, so a failure leaves the target as it was before.
    db::Transaction tx(target);
    if (replacing) {
        // The revision table is not in schema::tables(), so it is dropped on its own.
        target.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(RevisionTable));
        const auto& tables = db::schema::tables();
        for (auto it = tables.rbegin(); it != tables.rend(); ++it) // those that refer to others first
            target.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(it->name));
    }
    db::schema::createEmptyTables(target);
    tx.commit();
}

} // namespace

// The source is checked in this order: the version mark, then the schema revision against the
// program's, then the columns the schema expects.
void checkCopySource(db::Connection& source) {
    const QString version = source.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString();
    if (version != QLatin1String(db::schema::Version))
        throw DbError(QStringLiteral("Источник не является базой данных программы версии %1.")
                          .arg(QLatin1String(db::schema::Version)));
    // The copy is made at the program's revision: a source of another one would not fit its tables.
    const int revision = db::schema::storedRevision(source);
    const int known = db::schema::currentRevision();
    if (revision > known) throw DbError(db::schema::newerRevisionMessage(revision, known));
    if (revision < known)
        throw DbError(QStringLiteral("Источник в ревизии структуры %1, а программа работает с ревизией %2: "
                                     "сначала обновите его командой gmv-db upgrade.")
                          .arg(revision)
                          .arg(known));
    if (const QStringList columns = db::schema::missingColumns(source); !columns.isEmpty())
        throw DbError(db::schema::missingColumnsMessage(columns, QStringLiteral("Источник")));
}

bool isUnfinishedCopy(db::Connection& db) {
    // Names are compared in lower case on both sides, so the catalog's letter case does not
    // matter.
    QSet<QString> ours{RevisionTable.toLower()};
    for (const db::TableDef& t : db::schema::tables())
        ours << t.name.toLower();
    bool hasVersionTable = false;
    // Any table outside the program's set (besides the engine's own and the index tables) makes
    // this a foreign database, and the answer is false.
    for (auto q = db.select(db.dialect().columnCatalogSql()); q->next();) {
        const QString name = q->toText(0).toLower();
        if (name.startsWith(QLatin1String("sqlite_"))) continue; // the engine's own
        if (db::containsindex::ownsTable(name)) continue;        // made again with the tables
        if (!ours.contains(name)) return false;
        hasVersionTable = hasVersionTable || name == VersionTable.toLower();
    }
    // Besides our tables only, the version table must be present with no row holding a non-empty
    // mark. An empty DBInfo table therefore counts as unfinished too.
    return hasVersionTable &&
           db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 <> ''")
                         .arg(VersionTable, VersionColumn))
                   .toLongLong() == 0;
}

// Tables are copied in schema order, skipping the version table and the picture tables, which the
// picture copy handles.
QString copyDatabase(db::Connection& source, db::Connection& target, PictureCopy& pictures, bool replacing) {
    makeEmptyTables(target, replacing);
    QStringList report;
    const db::TableDef* versionTable = db::schema::table(VersionTable);
    for (const db::TableDef& t : db::schema::tables()) {
        if (&t == versionTable || t.pictures) continue; // the pictures go with the picture copy
        db::Transaction tx(target, true);
        const qint64 rows = copyTable(source, target, t);
        // For an autoincrement key, the source's high-water mark is carried over, so the copy
        // never hands out a key the source had used.
        if (!t.key.isEmpty() && t.column(t.key)->type == db::FieldType::AutoInc)
            target.dialect().setAutoNumberHighWater(
                target, t.name, t.key, source.dialect().autoNumberHighWater(source, t.name, t.key));
        tx.commit();
        // The name is padded to 8 characters and the count right-aligned in 9. A five-letter table
        // with 120 rows gives three spaces after the name, then six spaces and "120".
        report << QStringLiteral("%1%2").arg(t.name.leftJustified(8)).arg(rows, 9);
    }
    {
        db::Transaction tx(target, true);
        report << pictures.copy();
        tx.commit();
    }
    {
        // The version table is copied and its mark cleared in one transaction, so a committed copy
        // never holds a mark before markCopyReady.
        db::Transaction tx(target, true);
        copyTable(source, target, *versionTable);
        target.exec(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(VersionTable, VersionColumn));
        tx.commit();
    }
    target.dialect().refreshStatistics(target);
    // Pictures are verified before the tables are compared. Either check throws on a difference,
    // and the mark then stays empty.
    pictures.verify();
    compareTables(source, target);
    return report.join(QLatin1Char('\n'));
}

// Sets the program's mark on every row of the version table, in its own transaction.
void markCopyReady(db::Connection& target) {
    db::Transaction tx(target, true);
    target.exec(QStringLiteral("UPDATE %1 SET %2 = :v").arg(VersionTable, VersionColumn),
                {{QStringLiteral("v"), QString::fromLatin1(db::schema::Version)}});
    tx.commit();
}
