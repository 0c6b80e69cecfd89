#pragma once
// The conversation with a contacts (CardDAV) server: finding the user's
// address books from the server's address, listing the cards of one (what
// changed since a sync token where the server offers it, else every card's
// ETag), fetching cards in batches, and putting and deleting cards only
// while they are as last seen. Each call waits for its answer; failures are
// thrown as SyncError with a text a user can read. Only the server the user
// named (scheme, host and port) is ever asked, and it alone gets the
// password; only cards directly inside the address book are read or written.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

class QNetworkReply;

namespace carddav {

class SyncError : public std::runtime_error {
public:
    explicit SyncError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The server's certificate was not trusted and not accepted by the user.
class CertificateRefused : public SyncError {
public:
    CertificateRefused(const QString &text, const QSslCertificate &certificate)
        : SyncError(text), certificate(certificate) {}
    QSslCertificate certificate;
};

struct Account {
    QUrl server;
    QString user;
    QString password;
};

struct AddressBook {
    QUrl url;
    QString name;
};

struct CardRef {
    QString href; // the path, percent-encoded, directly inside the address book
    QString etag;
};

struct Listing {
    std::vector<CardRef> cards; // changed since the token, or all of them
    QStringList removed;        // since the token; empty in a full listing
    QString token;              // empty when the server keeps none
    bool full = false;          // every card is listed: one not listed is gone
    bool forgotten = false;     // listed in full as the server no longer knew the token
};

struct FetchedCard {
    CardRef ref;
    QByteArray card;
};

// How long one answer may take in all, and how large it may be.
struct Limits {
    std::chrono::milliseconds time = std::chrono::minutes(5);
    qint64 bytes = qint64(64) << 20;
};

class CardDavClient {
public:
    explicit CardDavClient(const Account &account);
    CardDavClient(const CardDavClient &) = delete;
    CardDavClient &operator=(const CardDavClient &) = delete;

    // A certificate the user accepted, by its SHA-256 digest: trusted
    // although the system does not trust it.
    void acceptCertificate(const QByteArray &sha256) { accepted_ << sha256; }
    void setLimits(const Limits &limits) { limits_ = limits; }

    // The card's path, percent-encoded, when `href` names a card directly
    // inside the address book on the user's server; nothing otherwise.
    std::optional<QString> cardPath(const QUrl &collection, const QString &href) const;

    // The address books of the user, from the server's address (the
    // server's root, a principal, a home or an address book itself).
    std::vector<AddressBook> discover();
    // The cards changed since `token` (every card for an empty token), or
    // every card where the server keeps no tokens or forgot this one.
    Listing list(const QUrl &collection, const QString &token);
    // The cards themselves, as many as one request should carry.
    std::vector<FetchedCard> fetch(const QUrl &collection, const QStringList &hrefs);
    static constexpr int kBatch = 250;

    enum class Outcome { done, changedThere };
    // Puts the card: over the card with `etag`, or as a new one when `etag`
    // is empty. Gives the new ETag (empty when the server tells none).
    Outcome put(const QUrl &collection, const QString &href, const QByteArray &card, const QString &etag,
                QString &newEtag);
    // Deletes the card while it has `etag` (whatever it holds when empty).
    // A card already gone counts as done.
    Outcome remove(const QUrl &collection, const QString &href, const QString &etag);

private:
    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray etag;
        QUrl url; // after redirects
    };
    Reply send(const QByteArray &verb, QUrl url, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers);
    Reply propfind(const QUrl &url, int depth, const QByteArray &body);
    QString failure(const Reply &reply, const QString &what) const;
    bool onServer(const QUrl &url) const;
    // The card's address; thrown when it lies outside the address book.
    QUrl cardUrl(const QUrl &collection, const QString &href) const;

    Account account_;
    QNetworkAccessManager network_;
    QList<QByteArray> accepted_;
    Limits limits_;
};

} // namespace carddav
