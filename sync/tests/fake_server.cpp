/*
 * A local HTTP server for tests. Each socket's bytes are split into whole requests, and each
 * request is recorded and passed to the handler. The handler's Answer is written back at once, or
 * with its body dripped out one byte per timer tick. Bytes of a request that is not yet complete
 * wait on the socket's "pending" property until the next readyRead.
 */
#include "sync/tests/fake_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace testing {

FakeServer::FakeServer(Handler handler) : handler_(std::move(handler))
{
    // Port 0 lets the system choose a free port, which root() reads back through serverPort().
    listener_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = listener_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The socket is the context object, so this connection ends when deleteLater removes a
            // disconnected socket.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        }
    });
}

QUrl FakeServer::root() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(listener_.serverPort())); }

FakeServer::Answer FakeServer::askForLogin() { return {401, {}, {{"WWW-Authenticate", "Basic realm=\"test\""}}}; }

FakeServer::Answer FakeServer::multistatus(const QByteArray &responses, const QByteArray &syncToken)
{
    return {207,
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">" +
                responses + (syncToken.isEmpty() ? QByteArray() : "<sync-token>" + syncToken + "</sync-token>") +
                "</multistatus>",
            {{"Content-Type", "application/xml; charset=utf-8"}}};
}

// Answers each whole request that has arrived on the socket.
void FakeServer::serve(QTcpSocket *socket)
{
    // Leftover bytes from earlier reads come first, so a request split across several readyRead
    // signals is parsed only once it is whole.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        Request request;
        const QList<QByteArray> head = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = head.front().trimmed().split(' ');
        request.verb = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < head.size(); ++i) {
            const qsizetype colon = head[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(head[i].left(colon).trimmed().toLower(), head[i].mid(colon + 1).trimmed());
        }
        // A request without Content-Length has an empty body. For example, with headEnd 100 and
        // length 20, the request is handled only once the buffer holds 124 bytes.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            break;
        request.body = buffer.mid(headEnd + 4, length);
        // Dropping the consumed request lets the loop go on to a second request that arrived in
        // the same read.
        buffer.remove(0, headEnd + 4 + length);
        requests_.push_back(request);

        const Answer answer = handler_(request);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nContent-Length: " +
                         QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n";
        if (!answer.dripMs) {
            socket->write(out + answer.body);
            continue;
        }
        socket->write(out);
        // The timer is parented to the socket, so it goes when the socket does. Each tick writes
        // one byte of its own copy of the body.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, body = answer.body, sent = qsizetype(0)]() mutable {
            if (sent < body.size())
                socket->write(body.mid(sent++, 1));
            else
                drip->stop();
        });
        drip->start(answer.dripMs);
    }
    // Whatever is left, at most one unfinished request, waits for the next read.
    socket->setProperty("pending", buffer);
}

} // namespace testing
