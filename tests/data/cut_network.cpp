// Saves an order over a TCP connection whose network goes away, as a pulled cable does. Run in a network
// namespace of its own (unshare -n): it brings the loopback up, relays 127.0.0.1 to the PostgreSQL
// server named by the connection string given (its socket folder), opens the data module over the relay,
// takes the loopback down and saves. Prints each message the save showed, the seconds until the first
// one came up and the seconds the whole save took (after the message the program tries the server once
// more, to re-read the list, which waits at most the connection's time limit).
#include "core/dialogs.h"
#include "rules/datetimeformat.h"
#include "data/dm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <arpa/inet.h>
#include <cstdio>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Copies bytes both ways until either side ends.
void pump(int a, int b) {
    char buffer[65536];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0 || write(fds[1 - i].fd, buffer, size_t(n)) != n) {
                close(a);
                close(b);
                return;
            }
        }
    }
}

QString option(const QString& connection, const char* key) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), &error);
    PQfreemem(error);
    QString value;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, key) == 0 && o->val) value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString server = QString::fromLocal8Bit(argv[1]);
    const QByteArray socketPath =
        (option(server, "host") + QStringLiteral("/.s.PGSQL.") + option(server, "port")).toLocal8Bit();
    if (QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"}) != 0) return 3;

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 4;
    std::thread([listener, socketPath] {
        for (;;) {
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0) return;
            const int upstream = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un target{};
            target.sun_family = AF_UNIX;
            qstrncpy(target.sun_path, socketPath.constData(), sizeof target.sun_path);
            if (connect(upstream, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                close(client);
                close(upstream);
                continue;
            }
            std::thread(pump, client, upstream).detach();
        }
    }).detach();

    QStringList messages;
    QElapsedTimer timer;
    qint64 untilMessage = -1;
    ui::Dialogs::setResponder([&](const ui::Dialogs::Message& m) {
        if (messages.isEmpty()) untilMessage = timer.elapsed();
        messages << m.text;
        return ui::Dialogs::Ok;
    });
    data::TDM dm(QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3")
                     .arg(ntohs(address.sin_port))
                     .arg(option(server, "dbname"), option(server, "user")),
                 data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 5;
    if (QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "down"}) != 0) return 6;
    timer.start();
    dm.qrLst.insert();
    dm.qrLst.field("Dt").setValue(data::todayDateTime());
    dm.qrLst.field("LSts").setValue(1);
    dm.qrLst.post();
    const qint64 ms = timer.elapsed();
    for (const QString& m : messages)
        std::printf("message: %s\n", m.toUtf8().replace('\r', ' ').constData());
    std::printf("until the message: %.1f\n", double(untilMessage) / 1000);
    std::printf("whole save: %.1f\n", double(ms) / 1000);
    std::fflush(stdout);
    _exit(0); // the relay's threads are left to the operating system
}
