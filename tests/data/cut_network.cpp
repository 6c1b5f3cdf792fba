// Saves an order over a TCP connection whose network goes away, as a pulled cable does. Run in a network
// namespace of its own (unshare -n): it brings the loopback up, relays 127.0.0.1 to the PostgreSQL
// server named by the connection string given (its socket folder), opens the data module over the relay,
// takes the loopback down and saves. Prints each message the save showed, the seconds until the first
// one came up and the seconds the whole save took (after the message the program tries the server once
// more, to re-read the list, which waits at most the connection's time limit).
#include "core/dialogs.h"
#include "freezablerelay.h"
#include "noticeddm.h"
#include "rules/datetimeformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString server = QString::fromLocal8Bit(argv[1]);
    if (QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"}) != 0) return 3;
    const FreezableRelay relay(server); // never frozen here: the network itself goes away
    if (!relay.ok()) return 4;

    QStringList messages;
    QElapsedTimer timer;
    qint64 untilMessage = -1;
    core::Dialogs dialogs;
    dialogs.setResponder([&](const core::Dialogs::Message& m) {
        if (messages.isEmpty()) untilMessage = timer.elapsed();
        messages << m.text;
        return core::Dialogs::Ok;
    });
    NoticedDM dm(dialogs, relay.connection(), data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 5;
    if (QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "down"}) != 0) return 6;
    timer.start();
    dm.orderList.qrLst.insert();
    dm.orderList.qrLst.field("Dt").setValue(rules::todayDateTime());
    dm.orderList.qrLst.field("LSts").setValue(1);
    dm.orderList.qrLst.post();
    const qint64 ms = timer.elapsed();
    for (const QString& m : messages)
        std::printf("message: %s\n", m.toUtf8().replace('\r', ' ').constData());
    std::printf("until the message: %.1f\n", double(untilMessage) / 1000);
    std::printf("whole save: %.1f\n", double(ms) / 1000);
    std::fflush(stdout);
    _exit(0); // the relay's threads are left to the operating system
}
