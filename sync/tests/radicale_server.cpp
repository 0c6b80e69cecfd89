/*
 * Runs a throwaway contacts server for one test and talks to it as a second client. The
 * constructor picks a port and writes into the temporary folder the storage tree, the users file
 * and the config the server reads. start() launches the server process on that config and polls
 * the port until it accepts connections; stop() kills it, but the files stay, so a restart finds
 * the same cards. Every HTTP call goes through send(), which sends Basic credentials and blocks in
 * a local event loop until the reply finishes. writeStored() writes into storage without HTTP and
 * is meant for a stopped server, while put, get, remove, cards and resetAddressBook need a started
 * one.
 */
#include "sync/tests/radicale_server.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>

namespace testing {

// Binding to port 0 lets the system choose an unused port; the probe closes when it goes out of
// scope, so the number is known to be free only at the moment it is read.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The port is fixed before the config text is built, because the config names it and start() later
// connects to it.
RadicaleServer::RadicaleServer() : port_(freePort())
{
    // The storage holds one collection under the user's folder; the props file written below marks
    // it as an address book and gives the display name that discovery reports.
    const QString storage = dir_.filePath(QStringLiteral("storage"));
    QDir().mkpath(storage + QStringLiteral("/collection-root/alice/contacts"));
    // Returns whether the whole text was written.
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    write(storage + QStringLiteral("/collection-root/alice/contacts/.Radicale.props"),
          R"({"tag": "VADDRESSBOOK", "D:displayname": "Contacts"})");
    // One line of user, colon and password in plain text, matching htpasswd_encryption = plain in
    // the config.
    write(dir_.filePath(QStringLiteral("users")), (user() + QLatin1Char(':') + password() + QLatin1Char('\n')).toUtf8());
    // After %1 takes the port, the two-argument arg() fills %2 with the users file and %3 with the
    // storage folder in a single pass.
    write(dir_.filePath(QStringLiteral("config")), QStringLiteral(R"([server]
hosts = 127.0.0.1:%1
[auth]
type = htpasswd
htpasswd_filename = %2
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = %3
[logging]
level = error
)")
                                                   .arg(port_)
                                                   .arg(dir_.filePath(QStringLiteral("users")), storage)
                                                   .toUtf8());
    // The server's error output goes straight to the test's own error stream, so its messages show
    // up in the test log.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

RadicaleServer::~RadicaleServer() { stop(); }

bool RadicaleServer::start()
{
    process_.start(QStringLiteral("radicale"), {QStringLiteral("--config"), dir_.filePath(QStringLiteral("config"))});
    // Fails when the program cannot be launched, for example when it is not on the PATH; the
    // message then carries QProcess's reason.
    if (!process_.waitForStarted()) {
        error_ = QStringLiteral("radicale could not be started: ") + process_.errorString();
        return false;
    }
    // It answers once its socket is open.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (socket.waitForConnected(100))
            return true;
        // Gives up early when the server has exited or exits during the 50 ms wait; while it keeps
        // running, that same wait spaces out the attempts.
        if (process_.state() != QProcess::Running || process_.waitForFinished(50))
            break;
    }
    error_ = QStringLiteral("radicale did not answer on port %1").arg(port_);
    return false;
}

void RadicaleServer::stop()
{
    // A second stop, or the destructor after an explicit stop, returns here.
    if (process_.state() == QProcess::NotRunning)
        return;
    // The process is killed outright, and waitForFinished blocks until it is gone, so a later
    // start can reuse the same port and storage.
    process_.kill();
    process_.waitForFinished();
}

QUrl RadicaleServer::root() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_)); }

// Resolving an absolute path against the root keeps the scheme, host and port and replaces only
// the path.
QUrl RadicaleServer::collection() const { return root().resolved(QUrl(QStringLiteral("/alice/contacts/"))); }

void RadicaleServer::writeStored(const QString &name, const QByteArray &card) const
{
    // Writes into the storage folder the constructor made, bypassing the server; qFatal ends the
    // whole test run when the file cannot be written.
    QFile f(dir_.filePath(QStringLiteral("storage/collection-root/alice/contacts/") + name));
    if (!f.open(QIODevice::WriteOnly) || f.write(card) != card.size())
        qFatal("could not write the card %s", qPrintable(name));
}

int RadicaleServer::send(const QByteArray &verb, const QString &name, const QByteArray &body, QByteArray *reply)
{
    // A relative name resolves inside the collection; an empty name resolves to the collection
    // itself, which resetAddressBook and cards rely on.
    QNetworkRequest request(collection().resolved(QUrl(name)));
    // Credentials go on every request up front, so QNetworkAccessManager never has to answer a 401
    // challenge.
    request.setRawHeader("Authorization", "Basic " + (user() + QLatin1Char(':') + password()).toUtf8().toBase64());
    if (verb == "PUT")
        request.setRawHeader("Content-Type", "text/vcard; charset=utf-8");
    if (verb == "PROPFIND") {
        // Depth 1 makes PROPFIND list the collection and its direct members.
        request.setRawHeader("Depth", "1");
        request.setRawHeader("Content-Type", "application/xml");
    }
    QNetworkReply *r = network_.sendCustomRequest(request, verb, body);
    QEventLoop wait;
    // The signal is connected before isFinished is checked, so a reply that finishes between the
    // two steps still ends the loop.
    QObject::connect(r, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!r->isFinished())
        wait.exec();
    if (reply)
        *reply = r->readAll();
    // When no HTTP answer arrived, the invalid attribute converts to 0.
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // deleteLater frees the reply the next time an event loop runs, after its body has been copied
    // out.
    r->deleteLater();
    return status;
}

int RadicaleServer::put(const QString &name, const QByteArray &card) { return send("PUT", name, card, nullptr); }

QByteArray RadicaleServer::get(const QString &name, int *status)
{
    QByteArray body;
    const int s = send("GET", name, {}, &body);
    if (status)
        *status = s;
    return body;
}

int RadicaleServer::remove(const QString &name) { return send("DELETE", name, {}, nullptr); }

bool RadicaleServer::resetAddressBook()
{
    // Because of &&, MKCOL is sent only after DELETE answered 200; the MKCOL body asks for a
    // collection that is also a CardDAV address book, and 201 means it was created.
    return send("DELETE", QString(), {}, nullptr) == 200 &&
           send("MKCOL", QString(),
                R"(<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop>)"
                R"(<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>)",
                nullptr) == 201;
}

QStringList RadicaleServer::cards()
{
    QByteArray body;
    // Only the etag is asked for; what is read from the multistatus answer is the href of each
    // response.
    send("PROPFIND", QString(),
         R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>)", &body);
    QStringList names;
    QXmlStreamReader xml(body);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("href")) {
            const QString href = xml.readElementText().trimmed();
            // The collection's own entry ends in a slash; a card href ending in /x.vcf gives x.vcf
            // as its last section.
            if (!href.endsWith(QLatin1Char('/'))) // the address book itself
                names << href.section(QLatin1Char('/'), -1);
        }
    return names;
}

} // namespace testing
