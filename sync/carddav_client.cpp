/*
 * Speaks CardDAV over HTTP for one account, waiting for each answer before returning. Every
 * request goes through send, which blocks in a local event loop, follows redirects only on the
 * account's server, and turns timeouts, oversize answers, refused certificates, 401 and network
 * errors into SyncError. XML bodies come from requestBody and multistatus answers are read by
 * parse. discover walks from the server's address to the principal, the home set and the address
 * books; list asks for changes by sync token and otherwise falls back to a full PROPFIND. fetch,
 * put and remove act only on cards whose hrefs pass cardPath.
 */
#include "sync/carddav_client.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>

namespace carddav {
namespace {

// Namespace URIs of DAV and CardDAV elements; parse checks the root against kDav, and requestBody
// maps the "D:" and "C:" prefixes onto these two.
constexpr char kDav[] = "DAV:";
constexpr char kCardDav[] = "urn:ietf:params:xml:ns:carddav";
// Number of redirects send follows for one request: hops 0 to 4 may be redirected, and a redirect
// in answer to hop 5 is thrown as a loop.
constexpr int kRedirects = 5;

// One <response> of a multistatus answer: the properties found (status
// 200), by local name, as text or as the hrefs they hold.
struct Response {
    QString href;
    bool gone = false; // the resource itself is reported 404: removed
    // Text of each found property, keyed by local name such as "getetag" or "address-data";
    // namespaces are not kept, so equal local names from two namespaces share one entry.
    QHash<QString, QString> text;
    // Hrefs inside a property, such as those of addressbook-home-set or current-user-principal,
    // which discover resolves against the server's address.
    QHash<QString, QStringList> hrefs;
    QStringList types; // the children of resourcetype
};

// The whole answer; valid is false when the root is not a DAV: multistatus or the XML breaks off,
// and responses read before an error are still kept.
struct Multistatus {
    std::vector<Response> responses;
    // Only sync-collection reports carry it; list treats an empty one as a server without sync
    // tokens.
    QString syncToken;
    bool valid = false;
};

// "5 minutes", "90 seconds".
QString inWords(std::chrono::milliseconds time)
{
    // Example: 300000 ms is 300 s, divisible by 60 and at least 60, so "5 minutes"; 90000 ms gives
    // "90 seconds"; 0 s also divides by 60 but stays "0 seconds".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    return seconds % 60 == 0 && seconds >= 60 ? QCoreApplication::translate("carddav", "%1 minutes").arg(seconds / 60)
                                              : QCoreApplication::translate("carddav", "%1 seconds").arg(seconds);
}

// A propstat status line such as "HTTP/1.1 200 OK" counts as found because of the space before its
// 2xx code; "HTTP/1.1 404 Not Found" does not.
bool found(const QString &status) { return status.contains(QLatin1String(" 2")); }

// Reads one property element whose start was just read.
void readProperty(QXmlStreamReader &xml, Response &into)
{
    const QString name = xml.name().toString();
    QString text;
    QStringList hrefs, types;
    // depth counts the open elements from the property down; it starts at 1 for the property
    // itself, so the loop ends on the property's own end element.
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("href")) {
                // readElementText consumes the href's end element, so no EndElement arrives for it
                // and depth is lowered here instead.
                hrefs << xml.readElementText().trimmed();
                --depth;
            } else {
                // Every other child is recorded by name; under resourcetype these are, for
                // example, "collection" and "addressbook".
                types << xml.name().toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text from all nested levels is joined, so a property with children yields their text
            // run together.
            text += xml.text();
            break;
        default:
            break;
        }
    }
    // Inserted even when empty, so text.contains shows that the property was present; fetch relies
    // on this for address-data.
    into.text.insert(name, text.trimmed());
    if (!hrefs.isEmpty())
        into.hrefs.insert(name, hrefs);
    if (name == QLatin1String("resourcetype"))
        into.types = types;
}

void readPropstat(QXmlStreamReader &xml, Response &into)
{
    // Properties go into a scratch Response first because the status can follow the prop inside a
    // propstat; they are merged only once the status is known.
    Response props;
    QString status;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("prop")) {
            while (xml.readNextStartElement())
                readProperty(xml, props);
        } else if (xml.name() == QLatin1String("status")) {
            status = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    // A 404 propstat lists properties the server lacks; dropping it keeps empty values out of
    // text, so a missing address-data is not mistaken for an empty card.
    if (!found(status))
        return;
    into.text.insert(props.text);
    into.hrefs.insert(props.hrefs);
    if (!props.types.isEmpty())
        into.types = props.types;
}

Multistatus parse(const QByteArray &body)
{
    Multistatus result;
    QXmlStreamReader xml(body);
    // Any other root, such as an HTML error page, leaves valid false and responses empty.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("multistatus") ||
        xml.namespaceUri() != QLatin1String(kDav))
        return result;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("sync-token")) {
            result.syncToken = xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("response")) {
            Response r;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("href"))
                    r.href = xml.readElementText().trimmed();
                else if (xml.name() == QLatin1String("status"))
                    r.gone = xml.readElementText().contains(QLatin1String(" 404"));
                else if (xml.name() == QLatin1String("propstat"))
                    readPropstat(xml, r);
                else
                    xml.skipCurrentElement();
            }
            // Kept even without an href; cardPath rejects an empty href, so such a response is
            // never read as a card.
            result.responses.push_back(std::move(r));
        } else {
            xml.skipCurrentElement();
        }
    }
    result.valid = !xml.hasError();
    return result;
}

using Writing = std::function<void(QXmlStreamWriter &)>;

// The body of a request: one element holding `before`, a <prop> of the
// names given ("D:getetag", "C:address-data"), and `after`.
QByteArray requestBody(const char *root, const QStringList &props, const Writing &before = {},
                       const Writing &after = {})
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(QLatin1String(kDav), QStringLiteral("D"));
    xml.writeNamespace(QLatin1String(kCardDav), QStringLiteral("C"));
    const QString rootName = QLatin1String(root);
    // The first two characters are the prefix and are cut off: "C:addressbook-multiget" becomes
    // addressbook-multiget in the CardDAV namespace, and any other prefix lands in DAV:.
    xml.writeStartElement(QLatin1String(rootName.startsWith(QLatin1String("C:")) ? kCardDav : kDav), rootName.mid(2));
    // before goes ahead of <prop> (the sync-token of list) and after goes behind it (the hrefs of
    // fetch).
    if (before)
        before(xml);
    xml.writeStartElement(QLatin1String(kDav), QStringLiteral("prop"));
    for (const QString &p : props)
        xml.writeEmptyElement(QLatin1String(p.startsWith(QLatin1String("C:")) ? kCardDav : kDav), p.mid(2));
    xml.writeEndElement();
    if (after)
        after(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The folder form of an address: with its last slash.
QUrl asFolder(QUrl url)
{
    // Example: /dav/books becomes /dav/books/, and an empty path becomes /.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// Matches the local name of a resourcetype child, so an address book is one whose resourcetype
// holds an addressbook element.
bool isAddressBook(const Response &r) { return r.types.contains(QLatin1String("addressbook")); }

} // namespace

CardDavClient::CardDavClient(const Account &account) : account_(account)
{
    // User info written into the server's address is removed, so credentials reach requests only
    // through the authentication handler below.
    account_.server = account.server.adjusted(QUrl::RemoveUserInfo);
    // Manual redirects leave each Location to send, which checks that it stays on the account's
    // server before following it.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QObject::connect(&network_, &QNetworkAccessManager::authenticationRequired,
                     [this](QNetworkReply *reply, QAuthenticator *auth) {
                         // A second ask for the same request: the server refused what it was given.
                         if (reply->property("zendrelAsked").toBool() || !onServer(reply->url()))
                             return;
                         // The mark lives on the reply, so each request gets the credentials once;
                         // on a second ask nothing is set and the reply ends with the server's
                         // 401, which send reports.
                         reply->setProperty("zendrelAsked", true);
                         auth->setUser(account_.user);
                         auth->setPassword(account_.password);
                     });
}

CardDavClient::Reply CardDavClient::send(const QByteArray &verb, QUrl url, const QByteArray &body,
                                         const QList<QPair<QByteArray, QByteArray>> &headers)
{
    for (int hop = 0;; ++hop) {
        // Checked before every hop, the first included, so no request of any kind goes to another
        // host.
        if (!onServer(url))
            throw SyncError(QCoreApplication::translate(
                                "carddav", "The address %1 is not on the server %2; nothing was sent there.")
                                .arg(url.toDisplayString(QUrl::RemoveUserInfo), account_.server.host()));
        QNetworkRequest request(url);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // Bodies default to XML; put passes its own vCard Content-Type, which this leaves in
        // place.
        if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
            request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
        // The reply is owned here and deleted when the hop ends, whether by return, by throw or by
        // the next iteration.
        std::unique_ptr<QNetworkReply> reply(network_.sendCustomRequest(request, verb, body));
        QSslCertificate refused;
        // Runs during the TLS handshake: a certificate whose SHA-256 digest was accepted is let
        // through, and any other is kept so CertificateRefused can hand it to the caller.
        QObject::connect(reply.get(), &QNetworkReply::sslErrors, [&](const QList<QSslError> &errors) {
            const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
            if (accepted_.contains(peer.digest(QCryptographicHash::Sha256)))
                reply->ignoreSslErrors(errors);
            else
                refused = peer;
        });
        // The answer is read as it comes, and given up when it takes too long or grows too large.
        Reply r;
        enum class Cut { no, slow, large } cut = Cut::no;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
            r.body += reply->readAll();
            // Example: with the default 64 MB limit, an answer reaching 67108865 bytes is aborted,
            // and the part already read is dropped when send throws.
            if (r.body.size() > limits_.bytes) {
                cut = Cut::large;
                reply->abort();
            }
        });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            cut = Cut::slow;
            reply->abort();
        });
        // The deadline covers the whole exchange, connecting and reading alike, not the gap
        // between chunks.
        deadline.start(limits_.time);
        QEventLoop wait;
        QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        // The local loop waits for finished while ignoring user input; an abort also finishes the
        // reply, which ends the loop.
        if (!reply->isFinished())
            wait.exec(QEventLoop::ExcludeUserInputEvents);

        r.url = url;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (cut == Cut::no)
            r.body += reply->readAll();
        r.etag = reply->rawHeader("ETag");
        // The cut checks come before the status checks: an aborted reply has no usable status and
        // would otherwise be reported as unreachable.
        if (cut == Cut::slow)
            throw SyncError(QCoreApplication::translate(
                                "carddav", "The server at %1 did not send its whole answer within %2; the sync "
                                           "stopped there.")
                                .arg(url.host(), inWords(limits_.time)));
        if (cut == Cut::large)
            throw SyncError(QCoreApplication::translate(
                                "carddav", "The server at %1 sent an answer larger than %2 MB; the sync stopped "
                                           "there and read no more of it.")
                                .arg(url.host())
                                .arg(limits_.bytes >> 20));
        // Checked before status 0 so that a refused handshake reports the certificate instead of a
        // plain connection error.
        if (!refused.isNull())
            throw CertificateRefused(
                QCoreApplication::translate("carddav", "The certificate of %1 is not trusted (%2); nothing was sent.")
                    .arg(url.host(), reply->errorString()),
                refused);
        if (r.status == 401)
            throw SyncError(
                QCoreApplication::translate("carddav", "The server at %1 refused the user name or password.")
                    .arg(url.host()));
        // Status 0 means that no HTTP answer arrived at all, as with a failed name lookup or
        // connection.
        if (r.status == 0)
            throw SyncError(QCoreApplication::translate("carddav", "The server at %1 could not be reached: %2.")
                                .arg(url.toDisplayString(QUrl::RemoveUserInfo), reply->errorString()));
        // 2xx, 304 and every 4xx or 5xx go back to the caller, which decides what each one means;
        // only the other 3xx codes continue below.
        if (r.status < 300 || r.status >= 400 || r.status == 304)
            return r;
        // Location may be relative, so it is resolved against the address just asked.
        const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        if (!onServer(next))
            throw SyncError(
                QCoreApplication::translate(
                    "carddav", "The server at %1 sent the request to another server (%2); it was not followed.")
                    .arg(url.host(), next.toDisplayString(QUrl::RemoveUserInfo)));
        // A card is written at its own address in the address book, nowhere else.
        if (verb == "PUT" || verb == "DELETE")
            throw SyncError(QCoreApplication::translate(
                                "carddav", "The server at %1 sent the card %2 to another address (%3); it was not "
                                           "followed and nothing was written there.")
                                .arg(url.host(), url.path(), next.path()));
        // next == url stops a redirect to the same address at once, instead of spending all the
        // hops.
        if (hop == kRedirects || next == url)
            throw SyncError(
                QCoreApplication::translate("carddav", "The server at %1 sent the request round in circles.")
                    .arg(url.host()));
        url = next;
    }
}

CardDavClient::Reply CardDavClient::propfind(const QUrl &url, int depth, const QByteArray &body)
{
    // Depth 0 asks about the address itself, and Depth 1 about it and its direct members.
    return send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}});
}

bool CardDavClient::onServer(const QUrl &url) const { return sameServer(url, account_.server); }

std::optional<QString> CardDavClient::cardPath(const QUrl &collection, const QString &href) const
{
    const QUrl url = collection.resolved(QUrl::fromEncoded(href.toUtf8()));
    const QString folder = asFolder(collection).path(QUrl::FullyEncoded), path = url.path(QUrl::FullyEncoded);
    if (!onServer(collection) || !onServer(url) || url.hasQuery() || url.hasFragment() || !path.startsWith(folder))
        return std::nullopt;
    // Decoding before the checks catches encoded separators, such as %2F in a%2Fb.vcf, and encoded
    // dot segments.
    const QString name = QUrl::fromPercentEncoding(path.mid(folder.size()).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return std::nullopt;
    return path;
}

QUrl CardDavClient::cardUrl(const QUrl &collection, const QString &href) const
{
    const std::optional<QString> path = cardPath(collection, href);
    if (!path)
        throw SyncError(QCoreApplication::translate(
                            "carddav", "The card %1 lies outside the address book %2; nothing was sent there.")
                            .arg(href, collection.toDisplayString(QUrl::RemoveUserInfo)));
    QUrl url = collection;
    // TolerantMode keeps the percent-encoding of the returned path as it is, while scheme, host
    // and port come from the collection.
    url.setPath(*path, QUrl::TolerantMode);
    return url;
}

QString CardDavClient::failure(const Reply &reply, const QString &what) const
{
    // Example: what "list the address book /books/work/" with status 500 reads "The server at h
    // could not list the address book /books/work/ (HTTP status 500)."
    return QCoreApplication::translate("carddav", "The server at %1 could not %2 (HTTP status %3).")
        .arg(reply.url.host(), what)
        .arg(reply.status);
}

std::vector<AddressBook> CardDavClient::discover()
{
    const QString notCardDav =
        QCoreApplication::translate("carddav", "No address book was found at %1: it does not look like a contacts "
                                               "(CardDAV) server, or the user has no address book there.")
            .arg(account_.server.toDisplayString(QUrl::RemoveUserInfo));
    const QByteArray askPrincipal =
        requestBody("D:propfind", {QStringLiteral("D:current-user-principal"), QStringLiteral("D:resourcetype"),
                                   QStringLiteral("C:addressbook-home-set"), QStringLiteral("D:displayname")});
    // What one PROPFIND says of the address itself.
    auto ask = [&](const QUrl &url, Response &about) {
        if (!onServer(url))
            return false;
        const Reply reply = propfind(url, 0, askPrincipal);
        const Multistatus answer = parse(reply.body);
        if (reply.status != 207 || !answer.valid || answer.responses.empty())
            return false;
        // With Depth 0 the first response describes the address that was asked.
        about = answer.responses.front();
        return true;
    };
    Response here;
    QUrl at = account_.server;
    QUrl wellKnown = at;
    wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
    bool answered = false;
    // The well-known address is tried only when the user gave a bare server; a given path is asked
    // directly, as is the bare address when the well-known one fails.
    if (at.path().isEmpty() || at.path() == QLatin1String("/"))
        answered = ask(wellKnown, here);
    if (!answered && !ask(at, here))
        throw SyncError(notCardDav);
    // An address book given directly is the only result, and its members are not searched.
    if (isAddressBook(here))
        return {{asFolder(at), here.text.value(QStringLiteral("displayname"))}};

    QStringList homes = here.hrefs.value(QStringLiteral("addressbook-home-set"));
    if (homes.isEmpty()) {
        const QStringList principal = here.hrefs.value(QStringLiteral("current-user-principal"));
        Response aboutPrincipal;
        // Only the first principal href is followed.
        if (!principal.isEmpty() && ask(at.resolved(QUrl::fromEncoded(principal.front().toUtf8())), aboutPrincipal))
            homes = aboutPrincipal.hrefs.value(QStringLiteral("addressbook-home-set"));
    }
    if (homes.isEmpty())
        homes << at.path(QUrl::FullyEncoded); // the address may be the home itself
    std::vector<AddressBook> books;
    const QByteArray askBooks =
        requestBody("D:propfind", {QStringLiteral("D:resourcetype"), QStringLiteral("D:displayname")});
    for (const QString &home : homes) {
        const QUrl homeUrl = at.resolved(QUrl::fromEncoded(home.toUtf8()));
        if (!onServer(homeUrl))
            continue;
        // Depth 1 answers with the home and each of its members; members that are not address
        // books are skipped, and so is the home unless it is one.
        const Reply reply = propfind(homeUrl, 1, askBooks);
        for (const Response &r : parse(reply.body).responses) {
            const QUrl book = asFolder(homeUrl.resolved(QUrl::fromEncoded(r.href.toUtf8())));
            // A reply other than 207 adds nothing, even when its body parses.
            if (reply.status == 207 && isAddressBook(r) && onServer(book))
                books.push_back({book, r.text.value(QStringLiteral("displayname"))});
        }
    }
    if (books.empty())
        throw SyncError(notCardDav);
    return books;
}

Listing CardDavClient::list(const QUrl &collection, const QString &token)
{
    const QString self = collection.path(QUrl::FullyEncoded);
    Listing listing;
    // A sync-collection REPORT asking only for ETags; an empty since asks for every card, as in a
    // first sync.
    auto askChanges = [&](const QString &since) {
        return send("REPORT", collection,
                    requestBody("D:sync-collection", {QStringLiteral("D:getetag")},
                                [&](QXmlStreamWriter &xml) {
                                    xml.writeTextElement(QLatin1String(kDav), QStringLiteral("sync-token"), since);
                                    xml.writeTextElement(QLatin1String(kDav), QStringLiteral("sync-level"),
                                                         QStringLiteral("1"));
                                }),
                    {{"Depth", "0"}});
    };
    Reply changes = askChanges(token);
    bool askedAgain = false;
    // A token the server no longer knows (its valid-sync-token condition,
    // RFC 6578): the address book was reset or replaced; every card anew.
    if (!token.isEmpty() && (changes.status == 403 || changes.status == 409) &&
        changes.body.contains("valid-sync-token")) {
        changes = askChanges({});
        askedAgain = true;
    }
    const Multistatus answer = parse(changes.body);
    // An answer without a new sync-token counts as no sync support, so the full PROPFIND below
    // runs instead.
    if (changes.status == 207 && answer.valid && !answer.syncToken.isEmpty()) {
        // Example: an empty token gives full true; token "t" answered directly gives full false
        // and only the changes; token "t" forgotten and asked again gives full true.
        listing.full = token.isEmpty() || askedAgain;
        // The address book itself, and whatever lies outside it, are no cards of it.
        for (const Response &r : answer.responses) {
            const std::optional<QString> path = cardPath(collection, r.href);
            if (!path)
                continue;
            // Removed hrefs come only from sync answers; the full PROPFIND lists only existing
            // cards, so removed stays empty there.
            if (r.gone)
                listing.removed << *path;
            else
                listing.cards.push_back({*path, r.text.value(QStringLiteral("getetag"))});
        }
        listing.token = answer.syncToken;
    } else {
        // No tokens here: every card's ETag.
        const Reply all = propfind(collection, 1, requestBody("D:propfind", {QStringLiteral("D:getetag"), QStringLiteral("D:resourcetype")}));
        const Multistatus every = parse(all.body);
        if (all.status != 207 || !every.valid)
            throw SyncError(failure(all, QCoreApplication::translate("carddav", "list the address book %1").arg(self)));
        for (const Response &r : every.responses)
            if (const std::optional<QString> path = cardPath(collection, r.href); path && r.types.isEmpty())
                listing.cards.push_back({*path, r.text.value(QStringLiteral("getetag"))});
        listing.full = true;
    }
    // Example: token "t" with a server that keeps no tokens gives full and forgotten; an empty
    // token gives full but not forgotten, as in a first sync.
    listing.forgotten = listing.full && !token.isEmpty();
    return listing;
}

std::vector<FetchedCard> CardDavClient::fetch(const QUrl &collection, const QStringList &hrefs)
{
    const QByteArray body = requestBody(
        "C:addressbook-multiget", {QStringLiteral("D:getetag"), QStringLiteral("C:address-data")}, {},
        [&](QXmlStreamWriter &xml) {
            for (const QString &href : hrefs)
                xml.writeTextElement(QLatin1String(kDav), QStringLiteral("href"), href);
        });
    const Reply reply = send("REPORT", collection, body, {{"Depth", "1"}});
    const Multistatus answer = parse(reply.body);
    if (reply.status != 207 || !answer.valid)
        throw SyncError(failure(reply, QCoreApplication::translate("carddav", "send the cards asked for")));
    std::vector<FetchedCard> cards;
    for (const Response &r : answer.responses)
        if (const std::optional<QString> path = cardPath(collection, r.href);
            path && !r.gone && r.text.contains(QStringLiteral("address-data")))
            cards.push_back({{*path, r.text.value(QStringLiteral("getetag"))},
                             r.text.value(QStringLiteral("address-data")).toUtf8()});
    return cards;
}

CardDavClient::Outcome CardDavClient::put(const QUrl &collection, const QString &href, const QByteArray &card,
                                          const QString &etag, QString &newEtag)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "text/vcard; charset=utf-8"}};
    // An empty etag means a new card: If-None-Match * makes the server refuse with 412 when a card
    // already sits at that href.
    if (etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    const Reply reply = send("PUT", cardUrl(collection, href), card, headers);
    // A 412 is an expected conflict, so it is returned and not thrown, leaving the caller to
    // decide what to do.
    if (reply.status == 412)
        return Outcome::changedThere;
    if (reply.status < 200 || reply.status >= 300)
        throw SyncError(failure(reply, QCoreApplication::translate("carddav", "keep the card %1").arg(href)));
    // Taken from the response header; empty when the server sends no ETag.
    newEtag = QString::fromUtf8(reply.etag);
    return Outcome::done;
}

CardDavClient::Outcome CardDavClient::remove(const QUrl &collection, const QString &href, const QString &etag)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    // Without an etag no condition is sent, and the card is deleted whatever it holds.
    if (!etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), etag.toUtf8()));
    const Reply reply = send("DELETE", cardUrl(collection, href), {}, headers);
    if (reply.status == 412)
        return Outcome::changedThere;
    // A 404 passes: a card that is already gone counts as deleted.
    if (reply.status != 404 && (reply.status < 200 || reply.status >= 300))
        throw SyncError(failure(reply, QCoreApplication::translate("carddav", "delete the card %1").arg(href)));
    return Outcome::done;
}

} // namespace carddav
