/*
 * Sends statements through PgLink and turns what libpq returns into either a checked result or a
 * DbError, and reads one value out of a result. Both execPg forms hand a libpq send call to
 * PgLink::run; checkPgResult then passes on only tuple, command or COPY-in results. firstPgValue
 * maps the column's server type to the QVariant kinds the program reads.
 */
#include "db/pgexec.h"

#include "db/dberror.h"
#include "db/pgtypes.h"
#include "rules/datetimeformat.h"

#include <QDateTime>

#include <libpq-fe.h>

namespace db {

PGresult* checkPgResult(PGconn* conn, PGresult* res) {
    // A missing result is handled as a fatal error, whose message then comes from the connection.
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_COPY_IN) return res;
    const QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    PQclear(res);
    // An error without any message still throws, with a fixed no-connection text.
    throw DbError(text.isEmpty() ? QStringLiteral("Нет соединения с базой данных.") : text);
}

PGresult* execPg(PgLink& link, const PgStatement& s) {
    return checkPgResult(link.handle(), link.run([&s](PGconn* conn) {
        // The final 0 asks for results in text form, which firstPgValue parses; each parameter's
        // own format comes from s.formats.
        return PQsendQueryParams(conn, s.sql.constData(), s.count(), s.types.data(), s.values.data(),
                                 s.lengths.data(), s.formats.data(), 0);
    }));
}

PGresult* execPg(PgLink& link, const QByteArray& sql) {
    return checkPgResult(link.handle(),
                         link.run([&sql](PGconn* conn) { return PQsendQuery(conn, sql.constData()); }));
}

QVariant firstPgValue(const PGresult* res) {
    // No row, no column or a null first value all give a null QVariant.
    if (PQntuples(res) < 1 || PQnfields(res) < 1 || PQgetisnull(res, 0, 0)) return QVariant();
    const char* text = PQgetvalue(res, 0, 0);
    const int length = PQgetlength(res, 0, 0);
    switch (PQftype(res, 0)) {
    case db::pgtype::Int8:
    case db::pgtype::Int2:
    case db::pgtype::Int4:
    case db::pgtype::Oid:
        return QVariant::fromValue<qlonglong>(QByteArray(text, length).toLongLong());
    case db::pgtype::Bool:
        return QVariant::fromValue<qlonglong>(length > 0 && text[0] == 't' ? 1 : 0);
    case db::pgtype::Numeric: {
        // A whole number (a sum of money's raw integers) stays exact.
        bool whole = false;
        // "12345" stays the exact integer 12345, while "12.50" fails toLongLong and becomes the
        // double 12.5.
        const qlonglong n = QByteArray(text, length).toLongLong(&whole);
        if (whole) return QVariant::fromValue(n);
        return QByteArray(text, length).toDouble();
    }
    case db::pgtype::Float4:
    case db::pgtype::Float8:
        return QByteArray(text, length).toDouble();
    case db::pgtype::Timestamp: {
        const QDateTime dt = rules::parseStoredDateTime(QByteArrayView(text, length));
        // A timestamp that does not parse gives null instead of an invalid date.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case db::pgtype::Bytea: {
        size_t size = 0;
        // libpq unescapes the text form into memory of its own, which is copied and then freed
        // with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (!bytes) throw DbError(QStringLiteral("Не хватает памяти для чтения данных."));
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace db
