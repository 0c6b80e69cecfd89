#pragma once
// A contacts server of its own for a test: Radicale on 127.0.0.1 and a free
// port, its storage in a temporary folder, one user with an address book
// "contacts"; stopped when the fixture goes. It also plays the other client,
// putting, reading and deleting cards over plain HTTP.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace testing {

class RadicaleServer {
public:
    RadicaleServer();
    ~RadicaleServer();
    // Starts the server (again, on the same port and storage); false, and
    // error() says why, when it does not answer.
    bool start();
    void stop();
    QString error() const { return error_; }

    QUrl root() const;
    QUrl collection() const; // the user's address book
    static QString user() { return QStringLiteral("alice"); }
    static QString password() { return QStringLiteral("secret"); }

    // Writes a card straight into the storage, as if it had been put there;
    // only while the server is stopped.
    void writeStored(const QString &name, const QByteArray &card) const;

    // The other client. Status codes; body of a GET.
    int put(const QString &name, const QByteArray &card);
    QByteArray get(const QString &name, int *status = nullptr);
    int remove(const QString &name);
    // The names of the cards in the address book.
    QStringList cards();
    // Deletes the address book and makes it again, empty, as the server's
    // keeper would; true when the server did both.
    bool resetAddressBook();

private:
    int send(const QByteArray &verb, const QString &name, const QByteArray &body, QByteArray *reply);

    QTemporaryDir dir_;
    QProcess process_;
    QNetworkAccessManager network_;
    int port_ = 0;
    QString error_;
};

// A port nothing listens on now.
int freePort();

} // namespace testing
