#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace db {
class Connection;
}

// Rows of several related tables written in batches through the engine's bulk load (COPY on a server,
// which takes one table at a time), so that a fill of a million orders is not a million round trips.
// Each row's key is handed out here at once, continuing each table's autonumber exactly as the database
// would (one writer, in the same transaction), and written with the row; the database's autonumber
// follows the keys written. A batch writes its tables in the order they were added: a table's
// references must point at tables added before it.
class BatchedRows {
public:
    // `batchRows`: how many rows of all the tables are held before they are written.
    explicit BatchedRows(db::Connection& db, int batchRows = 50'000);
    ~BatchedRows();
    BatchedRows(const BatchedRows&) = delete;
    BatchedRows& operator=(const BatchedRows&) = delete;

    // Adds a table with its key column (from the schema) and the columns a row gives; returns its handle.
    int addTable(const char* table, std::initializer_list<const char*> columns);
    // Holds back one row of the table, its values in the order of the columns; returns its new key.
    qint64 insert(int table, std::initializer_list<QVariant> values);
    // Writes the rows held back. Throws DbError.
    void flush();
    // Writes the rows held back and moves each table's autonumber past the keys handed out. Throws DbError.
    void finish();

private:
    struct Table {
        QString name;
        QString key;
        QStringList columns; // the key first
        qint64 nextKey = 1;
        std::vector<QVariant> values; // the rows one after another, key included
    };
    db::Connection& m_db;
    int m_batchRows;
    int m_held = 0;
    std::vector<Table> m_tables;
};
