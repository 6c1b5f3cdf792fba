/*
 * Answers HTTP requests for the update-check tests on a loopback port chosen by the system. Each
 * connection's bytes collect in a property on its socket until the blank line that ends the head
 * arrives. Then the request target is recorded and, unless hang was called, the current status and
 * body are sent and the connection is closed. A respond call applies to every request served after
 * it. Sockets are children of the server object and go with it.
 */
#include "localhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() : m_server(new QTcpServer(this)) {
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // The loop takes every pending connection, since one newConnection signal can stand for
        // several.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

QString LocalHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort());
}

void LocalHttpServer::respond(int status, const QByteArray& body) {
    m_status = status;
    m_body = body;
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    // The request so far is kept on the socket until its head is complete.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The served flag stops a request body or extra bytes arriving later from producing a second
    // answer on the same socket.
    if (!request.contains("\r\n\r\n") || socket->property("served").toBool()) return;
    socket->setProperty("served", true);
    // The target is the second space-separated word of the request line; value(1) gives an empty
    // string when the line has no such word.
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    m_requests << QString::fromLatin1(first.value(1));
    if (m_hang) return;
    // The reason phrase is always "Status", whatever the status code.
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) +
                            " Status\r\nContent-Type: "
                            "application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + m_body);
    socket->disconnectFromHost();
}
