#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on the loopback address for the tests of the update check. It answers every GET
// with the status and body it was given (or, when told to, never answers), and records the request
// targets it received. Runs in the test's own thread.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    // The address of the server's root, "http://127.0.0.1:PORT/".
    QString url() const;
    void respond(int status, const QByteArray& body);
    // Requests are taken but never answered (a slow server).
    void hang() { m_hang = true; }

    // Targets of the requests received ("/upd_chk.php?p1=..."), in order.
    const QStringList& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer* m_server;
    int m_status = 200;
    QByteArray m_body;
    bool m_hang = false;
    QStringList m_requests;
};
