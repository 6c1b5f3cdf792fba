#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <functional>

struct pg_conn;
struct pg_result;

namespace db {

// The one libpq connection of a server database, shared by the dialect with the cursors and bulk inserts
// it makes, and the time limit each statement on it gets. No statement blocks: each is sent on the
// non-blocking socket and its answer awaited until the limit. A server that has not answered by then
// (a frozen host, a hung proxy, a lock held elsewhere) is sent libpq's cancel request; when the answer
// does not come soon after that either, the connection is given up: closed and reported lost, so that
// the next statement opens a new one. Either way the statement fails with DbError.
class PgLink {
public:
    // Takes the opened connection over (it is closed with the link) and puts its socket in non-blocking
    // mode.
    explicit PgLink(pg_conn* conn);
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // The handle, for reading results' and the connection's state; null once closed.
    pg_conn* handle() const { return m_conn; }
    bool isOpen() const { return m_conn != nullptr; }
    // The connection broke, or was given up after a statement got no answer: it cannot be used again.
    bool lost() const;
    void close();

    // The time limit of each statement's answer, in milliseconds; 0 waits without one.
    void setLimitMs(int ms) { m_limitMs = ms; }
    int limitMs() const { return m_limitMs; }

    // Sends one statement through `send` (a PQsend... call on the handle, which returns 1 when it took
    // the statement) and waits for its answer: the last result, the first error, or the start of a COPY.
    // The caller clears the result with PQclear. Throws DbError when the statement cannot be sent, the
    // connection breaks or the limit passes; a result that reports an error is returned as it is.
    pg_result* run(const std::function<int(pg_conn*)>& send);
    // COPY data, and its end (an error text abandons the COPY): each waits for the socket to take it
    // within the limit. endCopy returns the COPY's result as run does.
    void putCopyData(const QByteArray& data);
    pg_result* endCopy(const char* error = nullptr);

    // A name for a cursor or a prepared statement, unique on this connection: `prefix` and a number
    // counted per connection.
    QByteArray newName(const char* prefix) { return prefix + QByteArray::number(++m_names); }

private:
    // Waits until the connection has an answer ready to read without blocking (or has broken). Returns
    // false when the deadline passed first.
    bool awaitAnswer(const QDeadlineTimer& deadline);
    // Waits until the output libpq holds is sent (or the connection has broken). False when the deadline
    // passed first.
    bool flush(const QDeadlineTimer& deadline);
    // Reads the results of the statement that was sent, up to the end of its answer.
    pg_result* collectResults(const QDeadlineTimer& deadline);
    // The limit passed: cancels the statement, reads its (failed) answer when it comes within a short
    // while, else gives the connection up. Always throws.
    [[noreturn]] void timedOut();
    // Gives the connection up and throws DbError with `text`.
    [[noreturn]] void giveUp(const QString& text);
    QDeadlineTimer deadlineFromNow() const;
    QString connectionError() const;

    pg_conn* m_conn = nullptr;
    int m_limitMs = 0;
    bool m_gaveUp = false;
    int m_names = 0; // the names given out by newName
};

} // namespace db
