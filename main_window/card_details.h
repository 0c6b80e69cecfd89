#pragma once
// What a contact's kept card holds, as rows a person reads: each phone,
// e-mail address, address and web site with its label, the dates, the
// organisation, the notes, the groups, the photo, and every other property
// under its own name. Lines that only make the card a card (its version,
// UID, the name the name box shows) are left out.

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <vector>

struct CardDetail {
    QString what;  // "Phone", "Birthday", or the property's own name ("X-FOO")
    QString label; // the value's kind and the card's own label ("work, preferred"); may be empty
    QString value; // as it reads, one line per part
    bool operator==(const CardDetail &) const = default;
};

class CardDetails {
    Q_DECLARE_TR_FUNCTIONS(CardDetails)
public:
    explicit CardDetails(const QByteArray &card);

    // In the order of the kinds (phones, e-mail addresses, addresses, ...),
    // and in the card's order within a kind; properties of no known kind last.
    const std::vector<CardDetail> &rows() const { return rows_; }
    // The first embedded photo that is a picture; null for none. A photo
    // that is not a picture, or one the card names by its address, is a row.
    const QImage &photo() const { return photo_; }

private:
    std::vector<CardDetail> rows_;
    QImage photo_;
};
