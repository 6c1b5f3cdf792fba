#pragma once

#include "db/fieldtype.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Connection;
class SqlDialect;

struct ColumnDef {
    QString name;
    FieldType type;
    bool required = false;
};

struct TableDef {
    QString name;
    QString key; // empty for tables without a key column
    std::vector<ColumnDef> columns;
    // A key of several columns, for a table without a key column of its own.
    QStringList compositeKey = {};
    // The table of the books' pictures, which a database holds only where its dialect keeps the pictures
    // in the database (SqlDialect::keepsPicturesInTable); a database file keeps them as files beside it.
    bool pictures = false;

    const ColumnDef* column(const QString& name) const;
};

// A reference from a column to the key of another table. An order's own rows (its material document and
// lines, work lines and money entries) go with it; a reference-book row that is still referred to cannot
// be deleted.
struct ForeignKey {
    QString table;
    QString column;
    QString refTable;
    QString refColumn;
    bool cascade = false; // deleting the referred row deletes the referring rows
};

// The structure of the workshop database: every table and column the program knows.
namespace schema {

inline constexpr const char* Version = "20180427";
// The version mark of the databases this program brings up to date.
inline constexpr const char* PreviousVersion = "20180318";

// Every table of the program, the pictures' table last.
const std::vector<TableDef>& tables();
// Whether a database of this dialect holds the table.
bool holdsTable(const SqlDialect& dialect, const TableDef& table);
const std::vector<ForeignKey>& foreignKeys();
const TableDef* table(const QString& name);

// Creates every table and index of a new, empty database and inserts the rows that come with it:
// the statuses, the workshop's own details, the settings row, the version mark and the schema's current
// revision (schemarevision.h). Runs in one transaction; throws DbError on failure.
void createDatabase(Connection& db);
// Creates every table and index and records the schema's current revision, with no row in the tables:
// for a database whose rows all come from elsewhere. Runs in the caller's transaction; throws DbError.
void createEmptyTables(Connection& db);
// The indexes the order list and the cash book read their keys by, in the order they show (newest first,
// ties by key): the engine walks them backwards.
QStringList listOrderIndexes(const SqlDialect& dialect);

// The table of pictures (Foto: book, row key, JPEG data; see PictureStore), made when a database whose
// dialect keeps its pictures in a table has none. A database file keeps its pictures as files beside it
// and gets no such table.
void ensurePictureTable(Connection& db);

// The columns of the program's tables that the database lacks, as "table.column" in the order of
// tables(); a table the database lacks altogether is left out (opening it is refused on its own), and so
// is every table of a database without the version table DBInfo (no database of the program). Reads the
// database's catalog only. Throws DbError.
QStringList missingColumns(Connection& db);
// The message that refuses a database lacking those columns, naming each table and column; `database`
// is how it names the database.
QString missingColumnsMessage(const QStringList& missing,
                              const QString& database = QStringLiteral("Эта база данных"));

// Name of the root material folder of a class (-3 metals, -2 stones, -1 articles); empty for others.
QString rootMaterialFolderName(int classId);

// Names of the statuses a new database comes with, in StsID order from 1.
const QStringList& defaultStatuses();

} // namespace schema
} // namespace db
