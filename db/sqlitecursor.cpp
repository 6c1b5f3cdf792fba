/*
 * Reads query results straight from SQLite: the cursor prepares its statement and binds the :named
 * parameters at construction, each next() steps one row, and the column readers read that current
 * row. Every failure throws DbError carrying the handle's last message. The cursor finalizes its
 * own statement but never closes the handle it was given.
 */
#include "db/sqlitecursor.h"

#include "db/dberror.h"
#include "db/sqlitebind.h"

#include <sqlite3.h>

namespace db {

namespace {

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, const QString& sql, const Params& params) : m_db(db) {
        // Each name in prepared.names is bound to position i + 1, since SQLite counts parameters
        // from 1.
        const PreparedSql prepared = prepareNamedParameters(sql);
        const QByteArray text = prepared.sql.toUtf8();
        // On failure sqlite3_prepare_v2 leaves m_stmt null, so throwing here needs no cleanup.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) fail();
        try {
            for (int i = 0; i < prepared.names.size(); ++i)
                bind(i + 1, paramValue(params, prepared.names[i]));
        } catch (...) {
            sqlite3_finalize(m_stmt); // the destructor does not run for a constructor that throws
            throw;
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    // SQLITE_ROW means a row is ready and SQLITE_DONE the end; any other code, such as a busy lock
    // that outlasted the timeout or a constraint error, throws.
    bool next() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
    bool isNull(int i) const override { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    // Classifies the declared column type by substring, INT first: "BIGINT" gives 'i', "DOUBLE
    // PRECISION" gives 'r', and "FLOATING POINT" gives 'i' because it contains INT. An expression
    // column has no declared type and gives 't'.
    char declaredKind(int i) const override {
        const char* d = sqlite3_column_decltype(m_stmt, i);
        const QByteArray t = QByteArray(d ? d : "").toUpper();
        if (t.contains("INT")) return 'i';
        if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return 'r';
        if (t.contains("BLOB")) return 'b';
        return 't';
    }
    qint64 toInt64(int i) const override { return sqlite3_column_int64(m_stmt, i); }
    double toDouble(int i) const override { return sqlite3_column_double(m_stmt, i); }
    QString toText(int i) const override {
        // The text pointer is taken before sqlite3_column_bytes so the count is of the UTF-8 form;
        // a NULL column gives a null pointer and 0 bytes, hence an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    }
    QByteArray toBlob(int i) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, i));
    }
    QVariant toVariant(int i) const override {
        // Goes by the storage class of this row's value, not the declared type, so one column may
        // give different variant types on different rows.
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(toInt64(i));
        case SQLITE_FLOAT:
            return toDouble(i);
        case SQLITE_TEXT:
            return toText(i);
        case SQLITE_BLOB:
            return toBlob(i);
        default:
            return QVariant();
        }
    }
    QByteArrayView rawText(int i) const override {
        // The view points into SQLite's own buffer and is valid only until the next step, the
        // cursor's destruction or another conversion of that column.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, i));
    }

private:
    [[noreturn]] void fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    void bind(int index, const QVariant& v) {
        if (bindSqliteValue(m_stmt, index, v) != SQLITE_OK) fail();
    }

    // Borrowed from the dialect; used only for error messages here.
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

std::unique_ptr<Cursor> openSqliteCursor(void* sqliteHandle, const QString& sql, const Params& params) {
    return std::make_unique<SqliteCursor>(static_cast<sqlite3*>(sqliteHandle), sql, params);
}

} // namespace db
