#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of the PostgreSQL test server (its Unix socket), which can be frozen:
// it then keeps reading what the clients send, so that the kernel acknowledges every byte, but passes
// nothing on either way and closes nothing — a frozen host or virtual machine, a stopped server process
// or a hung proxy as the client sees them. Connections made while frozen are swallowed the same way.
class FreezableRelay {
public:
    // `server`: a libpq connection string naming the server's socket folder (host) and port.
    explicit FreezableRelay(const QString& server);
    ~FreezableRelay();
    FreezableRelay(const FreezableRelay&) = delete;
    FreezableRelay& operator=(const FreezableRelay&) = delete;

    bool ok() const { return m_port > 0; }
    // `server` with its host and port replaced by the relay's.
    QString connection() const { return m_connection; }
    // Every connection open now, and every new one until thaw(), is swallowed. Connections frozen stay
    // so (their conversation is broken); new ones after thaw() pass again.
    void freeze();
    void thaw();

private:
    struct Pair;
    void acceptLoop();
    void pump(const std::shared_ptr<Pair>& pair);

    QByteArray m_socketPath;
    QString m_connection;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Pair>> m_pairs;
    std::vector<std::thread> m_threads;
};
