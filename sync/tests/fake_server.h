#pragma once
// A web server of the test's own on 127.0.0.1 and a free port, answering as
// the test tells it: for servers that do what Radicale never does (lists
// cards of other hosts, answers a byte at a time). It keeps every request.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>

namespace testing {

class FakeServer {
public:
    struct Request {
        QByteArray verb, path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int dripMs = 0; // when set, the body goes out one byte at a time, this far apart
    };
    using Handler = std::function<Answer(const Request &)>;

    explicit FakeServer(Handler handler);
    QUrl root() const;
    const std::vector<Request> &requests() const { return requests_; }

    // Asks for the user name and password where a request has none.
    static Answer askForLogin();
    // A multistatus answer of these <response> elements.
    static Answer multistatus(const QByteArray &responses, const QByteArray &syncToken = {});

private:
    void serve(class QTcpSocket *socket);

    Handler handler_;
    QTcpServer listener_;
    std::vector<Request> requests_;
};

} // namespace testing
