#include "interop/vcard.h"

#include <QDate>
#include <QUuid>

namespace interop {
namespace {

using store::Contact;
using store::Field;

QByteArray escaped(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            out += "\\n";
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i; // CRLF is one line break
        } else {
            out += c;
        }
    }
    return out;
}

// Appends the line folded at 75 octets, never inside a UTF-8 character.
void appendLine(QByteArray &out, const QByteArray &line)
{
    qsizetype from = 0, room = 75;
    while (line.size() - from > room) {
        qsizetype cut = from + room;
        while ((line[cut] & 0xC0) == 0x80)
            --cut;
        out += line.mid(from, cut - from);
        out += "\r\n ";
        from = cut;
        room = 74;
    }
    out += line.mid(from);
    out += "\r\n";
}

// "JOHN Q SMITH" as N: the last word is the family name, the rest given.
QByteArray structuredName(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype space = trimmed.lastIndexOf(QLatin1Char(' '));
    return escaped(trimmed.mid(space + 1)) + ';' + escaped(space < 0 ? QString() : trimmed.left(space)) + ";;;";
}

QByteArray uid(const Contact &c)
{
    static const QUuid space(QStringLiteral("{6f1d2c1e-3b0a-4c52-9a8e-5f3b7d2e9c41}"));
    const QUuid id = c.id ? QUuid::createUuidV5(space, QString::number(c.id) + c.text(Field::name)) : QUuid::createUuid();
    return "urn:uuid:" + id.toByteArray(QUuid::WithoutBraces);
}

void appendCard(QByteArray &out, const Contact &c, VCardVersion version)
{
    const bool v4 = version == VCardVersion::v4;
    auto line = [&](const QByteArray &head, const QByteArray &value) { appendLine(out, head + ':' + value); };
    auto text = [&](const QByteArray &head, Field f) {
        if (!c.text(f).isEmpty())
            line(head, escaped(c.text(f)));
    };
    out += "BEGIN:VCARD\r\n";
    out += v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    line("UID", uid(c));
    line("FN", escaped(c.text(Field::name)));
    line("N", structuredName(c.text(Field::name)));
    QByteArray adr = ";" + escaped(c.text(Field::ad2));
    bool anyAddress = false;
    for (Field f : {Field::ad1, Field::city, Field::state, Field::zip, Field::countryCode}) {
        adr += ';' + escaped(c.text(f));
        anyAddress = anyAddress || !c.text(f).isEmpty();
    }
    if (anyAddress || !c.text(Field::ad2).isEmpty())
        line("ADR", adr);
    text(v4 ? "TEL;TYPE=home,voice" : "TEL;TYPE=HOME,VOICE", Field::homeNo);
    text(v4 ? "TEL;TYPE=work,voice" : "TEL;TYPE=WORK,VOICE", Field::workNo);
    text(v4 ? "TEL;TYPE=cell" : "TEL;TYPE=CELL", Field::mobile);
    text(v4 ? "EMAIL" : "EMAIL;TYPE=INTERNET", Field::email);
    text("URL", Field::url);
    text("NOTE", Field::addlInfo);
    const QString updated = c.text(Field::updated);
    if (QDate::fromString(updated, Qt::ISODate).isValid())
        line("REV", v4 ? QString(updated).remove(QLatin1Char('-')).toLatin1() + "T000000Z" : updated.toLatin1() + "T00:00:00Z");
    out += "END:VCARD\r\n";
}

} // namespace

QByteArray writeVCards(const std::vector<Contact> &contacts, VCardVersion version)
{
    QByteArray out;
    for (const Contact &c : contacts)
        appendCard(out, c, version);
    return out;
}

} // namespace interop
