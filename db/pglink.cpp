#include "db/pglink.h"

#include "db/dberror.h"

#include <cerrno>
#include <climits>
#include <libpq-fe.h>
#include <poll.h>
#include <thread>

namespace db {

namespace {

// How long a statement past its limit waits for the server to take the cancel request and end it. A
// server that still answers does so within milliseconds; one that does not is taken for gone.
constexpr int CancelGraceMs = 1000;

// Waits until the socket has something to read (or room to write, when asked). False when the deadline
// passed first; a socket in trouble counts as ready, so that libpq finds and reports the trouble.
bool waitSocket(int socket, bool write, const QDeadlineTimer& deadline) {
    if (socket < 0) return true;
    pollfd p{socket, short(POLLIN | (write ? POLLOUT : 0)), 0};
    for (;;) {
        const qint64 left = deadline.remainingTime(); // -1: no deadline
        const int ready = poll(&p, 1, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX)));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;
    }
}

bool isCopyState(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

// Sends libpq's cancel request for the connection's running statement without waiting for it. The request
// opens a connection of its own and then waits for the server to close it; through a host that no longer
// answers that wait never ends, so it runs in a thread of its own, which owns the request.
void sendCancelRequest(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel) return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }).detach();
}

QString seconds(int ms) {
    return QString::number((ms + 999) / 1000);
}

} // namespace

PgLink::PgLink(PGconn* conn) : m_conn(conn) {
    PQsetnonblocking(m_conn, 1);
}

PgLink::~PgLink() {
    close();
}

void PgLink::close() {
    if (m_conn) PQfinish(m_conn); // in non-blocking mode the goodbye message never waits
    m_conn = nullptr;
}

bool PgLink::lost() const {
    return m_gaveUp || (m_conn && PQstatus(m_conn) == CONNECTION_BAD);
}

QDeadlineTimer PgLink::deadlineFromNow() const {
    return m_limitMs > 0 ? QDeadlineTimer(m_limitMs) : QDeadlineTimer(QDeadlineTimer::Forever);
}

QString PgLink::connectionError() const {
    const QString text = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QString();
    return text.isEmpty() ? QStringLiteral("Нет соединения с базой данных.") : text;
}

bool PgLink::awaitAnswer(const QDeadlineTimer& deadline) {
    while (PQisBusy(m_conn)) {
        if (!waitSocket(PQsocket(m_conn), false, deadline)) return false;
        if (!PQconsumeInput(m_conn)) return true; // broken: PQgetResult tells why
    }
    return true;
}

bool PgLink::flush(const QDeadlineTimer& deadline) {
    while (PQflush(m_conn) == 1) {
        if (!waitSocket(PQsocket(m_conn), true, deadline)) return false;
        // What the server sends meanwhile is read, so that it is never stuck sending while we send.
        if (!PQconsumeInput(m_conn)) return true;
    }
    return true;
}

PGresult* PgLink::collectResults(const QDeadlineTimer& deadline) {
    PGresult* kept = nullptr;
    for (;;) {
        if (!awaitAnswer(deadline)) {
            PQclear(kept);
            timedOut();
        }
        PGresult* result = PQgetResult(m_conn);
        if (!result) return kept;
        if (isCopyState(result)) {
            PQclear(kept);
            return result;
        }
        // The first error stays: what follows it is the end of the failed statement's answer.
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(result);
        } else {
            PQclear(kept);
            kept = result;
        }
    }
}

PGresult* PgLink::run(const std::function<int(PGconn*)>& send) {
    if (!m_conn) throw DbError(connectionError());
    const QDeadlineTimer deadline = deadlineFromNow();
    // A result another statement left unread would make the connection refuse this one.
    for (;;) {
        if (!awaitAnswer(deadline)) timedOut();
        PGresult* pending = PQgetResult(m_conn);
        if (!pending) break;
        const bool copying = isCopyState(pending);
        PQclear(pending);
        if (copying) break; // the send below is refused with libpq's reason
    }
    if (send(m_conn) != 1) throw DbError(connectionError());
    if (!flush(deadline)) timedOut();
    return collectResults(deadline);
}

void PgLink::putCopyData(const QByteArray& data) {
    if (!m_conn) throw DbError(connectionError());
    const QDeadlineTimer deadline = deadlineFromNow();
    for (;;) {
        const int queued = PQputCopyData(m_conn, data.constData(), int(data.size()));
        if (queued == 1) break;
        if (queued < 0) throw DbError(connectionError());
        if (!waitSocket(PQsocket(m_conn), true, deadline)) timedOut();
    }
    if (!flush(deadline)) timedOut();
}

PGresult* PgLink::endCopy(const char* error) {
    if (!m_conn) throw DbError(connectionError());
    const QDeadlineTimer deadline = deadlineFromNow();
    for (;;) {
        const int queued = PQputCopyEnd(m_conn, error);
        if (queued == 1) break;
        if (queued < 0) throw DbError(connectionError());
        if (!waitSocket(PQsocket(m_conn), true, deadline)) timedOut();
    }
    if (!flush(deadline)) timedOut();
    return collectResults(deadline);
}

void PgLink::timedOut() {
    sendCancelRequest(m_conn);
    // A server that takes the request ends the statement with an error at once; its answer is read to its
    // end, and the connection goes on.
    const QDeadlineTimer grace(CancelGraceMs);
    for (;;) {
        if (!awaitAnswer(grace))
            giveUp(QStringLiteral("Сервер базы данных не ответил за %1 с; соединение с ним прервано, при "
                                  "следующем обращении программа соединится с сервером заново.")
                       .arg(seconds(m_limitMs)));
        PGresult* result = PQgetResult(m_conn);
        if (!result) break;
        const bool copying = isCopyState(result);
        PQclear(result);
        if (copying)
            giveUp(QStringLiteral("Сервер базы данных не ответил за %1 с во время загрузки данных; "
                                  "соединение с ним прервано.")
                       .arg(seconds(m_limitMs)));
    }
    throw DbError(
        QStringLiteral("Сервер базы данных не ответил за %1 с; запрос отменён.").arg(seconds(m_limitMs)));
}

void PgLink::giveUp(const QString& text) {
    close();
    m_gaveUp = true;
    throw DbError(text);
}

} // namespace db
