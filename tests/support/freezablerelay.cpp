/*
 * Runs the relay declared in freezablerelay.h. The constructor splits a libpq connection string
 * into the server's Unix socket path and the remaining keywords. It then listens on a loopback TCP
 * port picked by the kernel and starts the accept thread. Each accepted client becomes a Pair,
 * with its own socket to the server and its own pump thread. Both kinds of thread poll with a 50
 * ms timeout, so they notice m_stop. The mutex guards m_pairs and m_threads, and it is held while
 * freeze marks pairs and while acceptLoop registers a new one, so no connection is missed between
 * the two.
 */
#include "freezablerelay.h"

#include <QList>
#include <QPair>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The keywords a connection string sets, in order.
QList<QPair<QString, QString>> keywords(const QString& connection) {
    // PQconninfoParse lists every option libpq knows, ending with a null keyword. Options the
    // string does not set have a null val and are dropped. If parsing fails, options is null and
    // the loop adds nothing.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), &error);
    PQfreemem(error);
    QList<QPair<QString, QString>> out;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val) out.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return out;
}

// How often the threads look whether the relay is being taken down.
constexpr int PollMs = 50;

} // namespace

// The client and server sockets of one connection, -1 when absent. swallowed is atomic because
// freeze sets it from the test's thread while the pump thread reads it.
struct FreezableRelay::Pair {
    int client = -1;
    int upstream = -1;
    std::atomic<bool> swallowed{false};
};

FreezableRelay::FreezableRelay(const QString& server) {
    QString host, port;
    QStringList kept;
    for (const auto& [key, value] : keywords(server)) {
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else
            kept << key + QStringLiteral("='") + value + QLatin1Char('\'');
    }
    // PostgreSQL names its socket .s.PGSQL.<port> in the socket folder given as host.
    m_socketPath = (host + QStringLiteral("/.s.PGSQL.") + port).toLocal8Bit();

    // sin_port is left 0 by the value-initialisation, so bind takes any free port, and getsockname
    // reads back which one.
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // On any failure the constructor returns with m_port 0, so ok() is false and no thread is
    // started.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Every keyword except host and port is kept, quoted, and the relay's own loopback address and
    // port are appended.
    m_connection = kept.join(QLatin1Char(' ')) + QStringLiteral(" host=127.0.0.1 port=%1").arg(m_port);
    m_threads.emplace_back([this] { acceptLoop(); });
}

// The sockets are closed only after every thread has been joined, so no pump reads or writes a
// closed descriptor.
FreezableRelay::~FreezableRelay() {
    m_stop = true;
    // Joined one by one: the accept thread adds no more once it has seen the stop.
    for (size_t i = 0;; ++i) {
        // The thread is moved out under the lock but joined outside it. The accept thread may
        // still be waiting for the lock to register a pair, and joining while holding it would
        // never return.
        std::thread t;
        {
            const std::lock_guard lock(m_mutex);
            if (i >= m_threads.size()) break;
            t = std::move(m_threads[i]);
        }
        if (t.joinable()) t.join();
    }
    for (const auto& pair : m_pairs) {
        ::close(pair->client);
        if (pair->upstream >= 0) ::close(pair->upstream);
    }
    if (m_listener >= 0) ::close(m_listener);
}

// Marking the existing pairs under the mutex means acceptLoop cannot add a pair between reading
// m_frozen and registering it.
void FreezableRelay::freeze() {
    const std::lock_guard lock(m_mutex);
    m_frozen = true;
    for (const auto& pair : m_pairs)
        pair->swallowed = true;
}

// Only pairs accepted after this pass again; pairs already swallowed stay swallowed.
void FreezableRelay::thaw() {
    m_frozen = false;
}

void FreezableRelay::acceptLoop() {
    pollfd p{m_listener, POLLIN, 0};
    while (!m_stop) {
        // A timeout or a failed poll loops back, so the stop flag is checked at least every
        // PollMs.
        if (poll(&p, 1, PollMs) <= 0) continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        auto pair = std::make_shared<Pair>();
        pair->client = client;
        // The lock is held from reading m_frozen until the pair and its thread are registered,
        // which keeps freeze and the destructor's join loop consistent with this step.
        const std::lock_guard lock(m_mutex);
        pair->swallowed = m_frozen.load();
        if (!pair->swallowed) {
            pair->upstream = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un target{};
            target.sun_family = AF_UNIX;
            // qstrncpy always ends the path with a zero byte, cutting it if it is longer than
            // sun_path.
            qstrncpy(target.sun_path, m_socketPath.constData(), sizeof target.sun_path);
            // When the server cannot be reached, the client is still kept open but swallowed, so
            // it sees a silent server rather than a refused connection.
            if (connect(pair->upstream, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                ::close(pair->upstream);
                pair->upstream = -1;
                pair->swallowed = true;
            }
        }
        m_pairs.push_back(pair);
        // The thread holds its own shared_ptr to the pair, so the pair stays alive for as long as
        // the thread runs.
        m_threads.emplace_back([this, pair] { pump(pair); });
    }
}

// Copies bytes both ways until either side ends; a swallowed pair reads its client's bytes and drops
// them, and leaves everything open.
void FreezableRelay::pump(const std::shared_ptr<Pair>& pair) {
    char buffer[65536];
    bool clientOpen = true, upstreamOpen = pair->upstream >= 0;
    while (!m_stop && clientOpen) {
        // poll skips a negative descriptor, so a server side that has ended is no longer watched
        // while the client is still read.
        pollfd fds[2] = {{pair->client, POLLIN, 0}, {upstreamOpen ? pair->upstream : -1, POLLIN, 0}};
        if (poll(fds, 2, PollMs) <= 0) continue;
        // swallowed is read once per round, so a freeze that arrives mid-round takes effect from
        // the next round.
        const bool swallowed = pair->swallowed;
        // Hang-up and error are read as well as incoming data, so a closed side shows as a read of
        // 0 or less and ends that direction.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(pair->client, buffer, sizeof buffer);
            if (n <= 0)
                clientOpen = false;
            else if (!swallowed && write(pair->upstream, buffer, size_t(n)) != n)
                upstreamOpen = false;
        }
        if (upstreamOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(pair->upstream, buffer, sizeof buffer);
            if (n <= 0) {
                upstreamOpen = false;
                // A swallowed pair keeps reading its client even after the server side has ended,
                // so the client still sees nothing happen.
                if (!swallowed) break; // the server ended the conversation: so does the client's side
            } else if (!swallowed && write(pair->client, buffer, size_t(n)) != n) {
                clientOpen = false;
            }
        }
    }
    // A pair that passes tells each side the other has ended; a swallowed one stays silent. The sockets
    // are closed with the relay.
    if (pair->swallowed) return;
    // shutdown makes each end see the other close, while the descriptors themselves stay open
    // until the relay is destroyed.
    shutdown(pair->client, SHUT_RDWR);
    if (pair->upstream >= 0) shutdown(pair->upstream, SHUT_RDWR);
}
