#include "interop/vcard.h"

#include "interop/field_formats.h"

#include <QDate>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace interop {
namespace {

using store::Contact;
using store::Field;
using Bytes = std::string_view;

// Appends the text with backslash, comma and semicolon escaped and each
// line break (CRLF, CR or LF) as \n.
void appendEscaped(std::string &out, Bytes text)
{
    for (size_t from = 0; from < text.size();) {
        const size_t at = text.find_first_of("\\,;\r\n", from);
        out.append(text.substr(from, at == Bytes::npos ? Bytes::npos : at - from));
        if (at == Bytes::npos)
            break;
        const char c = text[at];
        from = at + 1;
        if (c == '\r' || c == '\n') {
            out += "\\n";
            if (c == '\r' && from < text.size() && text[from] == '\n')
                ++from; // CRLF is one line break
        } else {
            out += '\\';
            out += c;
        }
    }
}

// Appends the line folded at 75 octets, never inside a UTF-8 character.
void appendFolded(QByteArray &out, Bytes line)
{
    size_t from = 0, room = 75;
    while (line.size() - from > room) {
        size_t cut = from + room;
        while ((line[cut] & 0xC0) == 0x80)
            --cut;
        out.append(line.data() + from, qsizetype(cut - from));
        out += "\r\n ";
        from = cut;
        room = 74;
    }
    out.append(line.data() + from, qsizetype(line.size() - from));
    out += "\r\n";
}

bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The name without blanks around it, as QString::trimmed takes them off;
// `held` keeps the text when it had to be made anew.
Bytes trimmed(Bytes name, std::string &held)
{
    if (name.empty())
        return name;
    const unsigned char first = name.front(), last = name.back();
    if (first < 0x80 && last < 0x80) {
        while (!name.empty() && asciiSpace(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && asciiSpace(name.back()))
            name.remove_suffix(1);
        if (name.empty() || ((unsigned char)name.front() < 0x80 && (unsigned char)name.back() < 0x80))
            return name;
    }
    // Other blanks (a no-break space, an ideographic space) are Unicode's.
    held = QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed().toStdString();
    return held;
}

// The REV value for the date of the last update; nothing when that is no
// date as QDate reads an ISO date.
std::optional<QByteArray> revision(Bytes updated, bool v4)
{
    QString text;
    char16_t wide[16];
    const bool plain = updated.size() <= std::size(wide) &&
                       std::all_of(updated.begin(), updated.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (plain)
        std::copy(updated.begin(), updated.end(), wide);
    else
        text = QString::fromUtf8(updated.data(), qsizetype(updated.size()));
    const QStringView date = plain ? QStringView(wide, qsizetype(updated.size())) : QStringView(text);
    if (updated.empty() || !QDate::fromString(date, Qt::ISODate).isValid())
        return std::nullopt;
    QByteArray value = plain ? QByteArray(updated.data(), qsizetype(updated.size())) : text.toLatin1();
    if (v4)
        value.replace('-', "");
    return value + (v4 ? "T000000Z" : "T00:00:00Z");
}

// The property and types of each field's own line, empty for a field
// without one: a home or work number is a voice line; vCard 3 marks an
// e-mail address as an internet one and writes the types in upper case.
const std::array<std::string, store::kFieldCount> &heads(bool v4)
{
    auto make = [](bool v4) {
        std::array<std::string, store::kFieldCount> heads;
        for (const FieldFormat &f : kFieldFormats) {
            if (!f.vcardProperty)
                continue;
            std::string types = f.kind;
            if (types == "home" || types == "work")
                types += ",voice";
            if (f.field == Field::email && !v4)
                types = "internet";
            if (!v4)
                std::transform(types.begin(), types.end(), types.begin(), [](char c) { return char(std::toupper(c)); });
            heads[size_t(f.field)] = f.vcardProperty;
            if (!types.empty())
                heads[size_t(f.field)] += ";TYPE=" + types;
        }
        return heads;
    };
    static const auto v3Heads = make(false), v4Heads = make(true);
    return v4 ? v4Heads : v3Heads;
}

class CardWriter {
public:
    CardWriter(QByteArray &out, VCardVersion version) : out_(out), v4_(version == VCardVersion::v4) {}

    void write(int64_t id, const StoredFields &f)
    {
        auto field = [&](Field which) { return f[size_t(which)]; };
        out_ += "BEGIN:VCARD\r\n";
        out_ += v4_ ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
        start("UID");
        line_ += "urn:uuid:";
        line_ += uid(id, field(Field::name)).toByteArray(QUuid::WithoutBraces).toStdString();
        finish();
        text("FN", field(Field::name), true);
        // "JOHN Q SMITH" as N: the last word is the family name, the rest given.
        const Bytes name = trimmed(field(Field::name), held_);
        const size_t space = name.rfind(' ');
        start("N");
        appendEscaped(line_, space == Bytes::npos ? name : name.substr(space + 1));
        line_ += ';';
        appendEscaped(line_, space == Bytes::npos ? Bytes() : name.substr(0, space));
        line_ += ";;;";
        finish();
        Bytes address[7]; // post office box, extended address, street, city, region, code, country
        bool anyPart = false;
        for (const FieldFormat &f : kFieldFormats) {
            if (f.adrPart >= 0) {
                address[f.adrPart] = field(f.field);
                anyPart = anyPart || !address[f.adrPart].empty();
            }
        }
        if (anyPart) {
            start("ADR");
            for (size_t part = 0; part < std::size(address); ++part) {
                if (part)
                    line_ += ';';
                appendEscaped(line_, address[part]);
            }
            finish();
        }
        for (const FieldFormat &f : kFieldFormats)
            if (f.vcardProperty)
                text(heads(v4_)[size_t(f.field)], field(f.field));
        if (const auto rev = revision(field(Field::updated), v4_)) {
            start("REV");
            line_.append(rev->constData(), size_t(rev->size()));
            finish();
        }
        out_ += "END:VCARD\r\n";
    }

private:
    void start(Bytes head)
    {
        line_.assign(head);
        line_ += ':';
    }
    void finish() { appendFolded(out_, line_); }

    void text(Bytes head, Bytes value, bool evenEmpty = false)
    {
        if (value.empty() && !evenEmpty)
            return;
        start(head);
        appendEscaped(line_, value);
        finish();
    }

    // Stable for a stored contact: from its row id and its name.
    QUuid uid(int64_t id, Bytes name)
    {
        static const QUuid space(QStringLiteral("{6f1d2c1e-3b0a-4c52-9a8e-5f3b7d2e9c41}"));
        if (!id)
            return QUuid::createUuid();
        QByteArray base = QByteArray::number(qlonglong(id));
        base.append(name.data(), qsizetype(name.size()));
        return QUuid::createUuidV5(space, base);
    }

    QByteArray &out_;
    const bool v4_;
    std::string line_, held_;
};

// The line again with this value (as written, escaped) after its own head,
// folded and ended as the line was.
QByteArray withRawValue(const VCardLine &line, Bytes value)
{
    std::string text(line.text.constData(), size_t(line.valueAt));
    text += value;
    QByteArray out;
    appendFolded(out, text);
    if (!line.raw.endsWith("\r\n"))
        out.replace("\r\n", line.raw.endsWith('\n') ? "\n" : line.raw.endsWith('\r') ? "\r" : "\r\n");
    return out;
}

} // namespace

QByteArray withValue(const VCardLine &line, const QString &value)
{
    const QByteArray old = line.text.mid(line.valueAt);
    if (old.startsWith("tel:") || old.startsWith("TEL:")) {
        const QByteArray uri = old.left(4) + QUrl::toPercentEncoding(value, "+-().*#;=,/");
        return withRawValue(line, Bytes(uri.constData(), size_t(uri.size())));
    }
    const QByteArray utf8 = value.toUtf8();
    std::string escaped;
    appendEscaped(escaped, Bytes(utf8.constData(), size_t(utf8.size())));
    return withRawValue(line, escaped);
}

QByteArray withParts(const VCardLine &line, const std::vector<std::optional<QString>> &parts)
{
    const Bytes old(line.text.constData() + line.valueAt, size_t(line.text.size() - line.valueAt));
    std::vector<Bytes> kept; // the parts as written, split at each unescaped semicolon
    size_t from = 0;
    for (size_t i = 0; i <= old.size(); ++i) {
        if (i < old.size() && old[i] == '\\') {
            ++i;
        } else if (i == old.size() || old[i] == ';') {
            kept.push_back(old.substr(from, i - from));
            from = i + 1;
        }
    }
    kept.resize(std::max(kept.size(), parts.size()));
    std::string value;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            value += ';';
        if (i < parts.size() && parts[i]) {
            const QByteArray utf8 = parts[i]->toUtf8();
            appendEscaped(value, Bytes(utf8.constData(), size_t(utf8.size())));
        } else {
            value += kept[i];
        }
    }
    return withRawValue(line, value);
}

void appendVCard(QByteArray &out, int64_t id, const StoredFields &fields, VCardVersion version)
{
    CardWriter(out, version).write(id, fields);
}

QByteArray writeVCards(const std::vector<Contact> &contacts, VCardVersion version)
{
    QByteArray out;
    CardWriter writer(out, version);
    for (const Contact &c : contacts)
        writer.write(c.id, FieldBytes(c).fields());
    return out;
}

} // namespace interop
