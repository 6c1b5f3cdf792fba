/*
 * Holds rows of several tables in memory and writes them through the connection's bulk insert in
 * batches, handing out each row's key itself instead of asking the database for it. addTable works
 * out where each table's keys continue and pauses the database's key following; insert appends the
 * key and values to that table's flat value list and counts rows across all tables; flush writes
 * every table with held rows, in the order they were added; finish flushes, moves each autonumber
 * to the last key handed out and resumes key following. Tables are added before their rows are
 * inserted, and finish comes last.
 */
#include "batchedrows.h"

#include "db/bulkinsert.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqldialect.h"

// `batchRows` bounds the rows held across all tables together, not per table.
BatchedRows::BatchedRows(db::Connection& db, int batchRows) : m_db(db), m_batchRows(batchRows) {}

// The rows not yet written are dropped: a failure leaves the caller's transaction to be rolled back.
BatchedRows::~BatchedRows() = default;

int BatchedRows::addTable(const char* table, std::initializer_list<const char*> columns) {
    // The key column comes from the schema, so the caller names only the data columns and each
    // row's value list is one shorter than `columns`.
    const db::TableDef* def = db::schema::table(QLatin1String(table));
    Table t;
    t.name = def->name;
    t.columns << def->key;
    for (const char* c : columns)
        t.columns << QLatin1String(c);
    // The next key the database would give: past its autonumber's high-water mark and past every key.
    const qint64 highWater = m_db.dialect().autoNumberHighWater(m_db, def->name, def->key);
    // On an empty table MAX gives NULL, which toLongLong reads as 0, so with a high-water mark of
    // 0 the first key handed out is 1.
    const qint64 largest =
        m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def->key, def->name)).toLongLong();
    // For example, a high-water mark of 40 and a largest key of 37 give 41.
    t.nextKey = qMax(highWater, largest) + 1;
    t.key = def->key;
    // Asked with `false`, the dialect gives the statement that stops the key following for the
    // fill; an empty string means this engine needs none.
    if (const QString pause = m_db.dialect().keyFollowingStatement(t.name, t.key, false); !pause.isEmpty())
        m_db.exec(pause);
    m_tables.push_back(std::move(t));
    // The handle is the table's index in m_tables and stays valid until finish clears the list.
    return int(m_tables.size()) - 1;
}

qint64 BatchedRows::insert(int table, std::initializer_list<QVariant> values) {
    Table& t = m_tables[size_t(table)];
    Q_ASSERT(qsizetype(values.size()) + 1 == t.columns.size());
    // The key is taken and advanced before the row is stored: with nextKey 41 this row gets 41 and
    // the next one 42.
    const qint64 key = t.nextKey++;
    t.values.emplace_back(key);
    t.values.insert(t.values.end(), values.begin(), values.end());
    // Reaching the limit on any table writes every table, so rows of referenced tables are written
    // no later than the rows that point at them.
    if (++m_held >= m_batchRows) flush();
    return key;
}

void BatchedRows::flush() {
    for (Table& t : m_tables) {
        if (t.values.empty()) continue;
        // Each flush opens one loader per table that has rows.
        const auto load = m_db.bulkInsert(t.name, t.columns);
        const size_t width = size_t(t.columns.size());
        // The row buffer is reused; its values are moved out of the held list, which is cleared
        // once the table is written.
        std::vector<QVariant> row(width);
        // The flat list is cut into rows of the column count: with 3 columns and 6 values, rows
        // start at 0 and 3.
        for (size_t at = 0; at < t.values.size(); at += width) {
            std::move(t.values.begin() + qsizetype(at), t.values.begin() + qsizetype(at + width),
                      row.begin());
            load->add(row);
        }
        // The loader is finished before the next table's loader is opened, because a server copy
        // takes one table at a time.
        load->finish();
        t.values.clear();
    }
    m_held = 0;
}

void BatchedRows::finish() {
    flush();
    for (const Table& t : m_tables) {
        // nextKey - 1 is the last key handed out, or the starting maximum if the table got no
        // rows.
        m_db.dialect().setAutoNumberHighWater(m_db, t.name, t.key, t.nextKey - 1);
        if (const QString resume = m_db.dialect().keyFollowingStatement(t.name, t.key, true);
            !resume.isEmpty())
            m_db.exec(resume);
    }
    // Clearing the tables makes every handle invalid; the destructor then has nothing to drop.
    m_tables.clear();
}
