#include "db/pgcursor.h"

#include "db/dberror.h"
#include "db/pgexec.h"
#include "db/pgtypes.h"

#include <charconv>
#include <libpq-fe.h>

namespace db {

namespace {

// Rows come in batches through a server-side cursor, so that a big list never sits in memory twice
// (once as the server's answer, once as the program's rows). Outside a transaction the cursor opens one
// of its own, which ends with the cursor.
class PgCursor : public Cursor {
public:
    PgCursor(std::shared_ptr<PgLink> link, PgStatement statement) : m_link(std::move(link)) {
        m_ownTransaction = PQtransactionStatus(m_link->handle()) == PQTRANS_IDLE;
        if (m_ownTransaction) run("BEGIN");
        try {
            m_name = m_link->newName("gmv_rows_");
            statement.sql.prepend("DECLARE " + m_name + " NO SCROLL CURSOR FOR ");
            PQclear(execPg(*m_link, statement));
            fetch();
        } catch (...) {
            finish();
            PQclear(m_res);
            throw;
        }
    }
    ~PgCursor() override {
        finish();
        PQclear(m_res); // the last batch read
    }

    bool next() override {
        if (++m_row < m_rows) return true;
        if (m_rows < BatchRows) return false;
        fetch();
        return ++m_row < m_rows;
    }
    int columnCount() const override { return PQnfields(m_res); }
    QString columnName(int i) const override { return QString::fromUtf8(PQfname(m_res, i)); }
    bool isNull(int i) const override { return PQgetisnull(m_res, m_row, i) == 1; }
    char declaredKind(int i) const override {
        switch (PQftype(m_res, i)) {
        case db::pgtype::Bool:
        case db::pgtype::Int2:
        case db::pgtype::Int4:
        case db::pgtype::Int8:
        case db::pgtype::Oid:
            return 'i';
        case db::pgtype::Float4:
        case db::pgtype::Float8:
        case db::pgtype::Numeric:
            return 'r';
        case db::pgtype::Bytea:
            return 'b';
        default:
            return 't';
        }
    }
    qint64 toInt64(int i) const override {
        const QByteArrayView s = rawText(i);
        if (PQftype(m_res, i) == db::pgtype::Bool) return !s.isEmpty() && s[0] == 't';
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) return v;
        return qint64(toDouble(i)); // a real or numeric column read as a whole number
    }
    double toDouble(int i) const override {
        const QByteArrayView s = rawText(i);
        if (PQftype(m_res, i) == db::pgtype::Bool) return !s.isEmpty() && s[0] == 't' ? 1 : 0;
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }
    QString toText(int i) const override {
        const QByteArrayView s = rawText(i);
        return QString::fromUtf8(s.data(), s.size());
    }
    QByteArray toBlob(int i) const override {
        if (PQftype(m_res, i) != db::pgtype::Bytea) return rawText(i).toByteArray();
        size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_res, m_row, i)), &length);
        if (!bytes) throw DbError(QStringLiteral("Не хватает памяти для чтения данных."));
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    QVariant toVariant(int i) const override {
        if (isNull(i)) return QVariant();
        switch (declaredKind(i)) {
        case 'i':
            return QVariant::fromValue<qlonglong>(toInt64(i));
        case 'r':
            return toDouble(i);
        case 'b':
            return toBlob(i);
        default:
            return toText(i);
        }
    }
    QByteArrayView rawText(int i) const override {
        return QByteArrayView(PQgetvalue(m_res, m_row, i), PQgetlength(m_res, m_row, i));
    }

private:
    static constexpr int BatchRows = 2000;

    PGresult* exec(const QByteArray& sql) { return execPg(*m_link, sql); }
    void run(const QByteArray& sql) { PQclear(exec(sql)); }
    void fetch() {
        PGresult* res = exec("FETCH FORWARD " + QByteArray::number(BatchRows) + " FROM " + m_name);
        PQclear(m_res);
        m_res = res;
        m_rows = PQntuples(m_res);
        m_row = -1;
    }
    // Closes the cursor, and the transaction it opened for itself. A failed statement has already ended
    // the server's transaction for good: it is rolled back. A connection that was lost or given up took
    // both with it.
    void finish() {
        if (m_finished) return;
        m_finished = true;
        if (!m_link->isOpen() || m_link->lost()) return;
        try {
            const bool failed = PQtransactionStatus(m_link->handle()) == PQTRANS_INERROR;
            if (!failed && !m_name.isEmpty()) run("CLOSE " + m_name);
            if (m_ownTransaction) run(failed ? "ROLLBACK" : "COMMIT");
        } catch (const DbError&) {
            // Closing is tidying up: the statement that matters has told its own error.
        }
    }

    std::shared_ptr<PgLink> m_link;
    bool m_finished = false;
    QByteArray m_name;
    bool m_ownTransaction = false;
    PGresult* m_res = nullptr;
    int m_rows = 0;
    int m_row = -1;
};

} // namespace

std::unique_ptr<Cursor> openPgCursor(std::shared_ptr<PgLink> link, PgStatement statement) {
    return std::make_unique<PgCursor>(std::move(link), std::move(statement));
}

} // namespace db
