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
    std::vector<QByteArrayView> kept = line.writtenParts();
    kept.resize(std::max(kept.size(), parts.size()));
    std::string value;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            value += ';';
        if (i < parts.size() && parts[i]) {
            const QByteArray utf8 = parts[i]->toUtf8();
            appendEscaped(value, Bytes(utf8.constData(), size_t(utf8.size())));
        } else {
            value.append(kept[i].data(), size_t(kept[i].size()));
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

// ---- A card in another version ----
namespace {

bool sameWord(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The properties one version has and the other has not.
const char *const kOnlyIn3[] = {"LABEL", "AGENT", "NAME", "PROFILE", "MAILER", "CLASS", "SORT-STRING"};
const char *const kOnlyIn4[] = {"KIND", "GENDER", "ANNIVERSARY", "LANG", "XML", "CLIENTPIDMAP", "MEMBER", "RELATED"};
const char *const kBinary[] = {"PHOTO", "LOGO", "SOUND", "KEY"};

template <size_t n> bool among(QByteArrayView name, const char *const (&names)[n])
{
    return std::any_of(std::begin(names), std::end(names), [&](const char *w) { return sameWord(name, w); });
}

// The head of a line (before the colon) split at each semicolon outside quotes.
QList<QByteArray> headParts(QByteArrayView head)
{
    QList<QByteArray> parts{QByteArray()};
    bool quoted = false;
    for (char c : head) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            parts << QByteArray();
        else
            parts.back() += c;
    }
    return parts;
}

// A parameter's name and its values; a bare one (2.1) as a type.
struct Param {
    QByteArray name;
    QList<QByteArray> values;
};
Param paramOf(const QByteArray &part)
{
    const qsizetype eq = part.indexOf('=');
    if (eq < 0)
        return {"TYPE", {part}};
    return {part.left(eq), part.mid(eq + 1).split(',')};
}

// The media type of inline data as 3.0 names it (TYPE=JPEG) or as 4.0 does.
QByteArray mediaType(QByteArrayView property, QByteArrayView type)
{
    if (type.contains('/'))
        return type.toByteArray().toLower();
    if (type.isEmpty())
        return "application/octet-stream";
    const char *kind = sameWord(property, "SOUND") ? "audio/" : sameWord(property, "KEY") ? "application/" : "image/";
    return kind + type.toByteArray().toLower();
}

// The line as a line of `version`; the very line when nothing changes.
QByteArray lineIn(const VCardLine &line, bool to4)
{
    QList<QByteArray> parts = headParts(QByteArrayView(line.text).first(line.valueAt - 1));
    QByteArray value = line.text.mid(line.valueAt);
    std::vector<Param> params;
    bool changed = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        changed = changed || !parts[i].contains('=');
        params.push_back(paramOf(parts[i]));
    }
    auto take = [&](QByteArrayView name) {
        QList<QByteArray> values;
        for (auto p = params.begin(); p != params.end();) {
            if (sameWord(p->name, name)) {
                values += p->values;
                p = params.erase(p);
            } else {
                ++p;
            }
        }
        return values;
    };
    // The property name, its group kept; an X- name for one the version has not.
    if (to4 ? among(line.name, kOnlyIn3) : among(line.name, kOnlyIn4)) {
        const qsizetype dot = parts[0].lastIndexOf('.');
        parts[0].insert(dot + 1, "X-");
        changed = true;
    }
    const bool binary = among(line.name, kBinary);
    if (to4) {
        QList<QByteArray> types = take("TYPE");
        const bool pref = types.removeIf([](const QByteArray &t) { return sameWord(t, "PREF"); }) > 0;
        const QList<QByteArray> encoding = take("ENCODING");
        const bool inline64 = !encoding.isEmpty() && (sameWord(encoding[0], "B") || sameWord(encoding[0], "BASE64"));
        changed = changed || pref;
        if (binary && inline64) {
            value = "data:" + mediaType(line.name, types.value(0)) + ";base64," + value;
            types.clear();
            changed = true;
        } else if (!encoding.isEmpty()) {
            params.push_back({"ENCODING", encoding});
        }
        if (!types.isEmpty())
            params.push_back({"TYPE", types});
        if (pref)
            params.push_back({"PREF", {"1"}});
    } else {
        QList<QByteArray> types = take("TYPE");
        const QList<QByteArray> pref = take("PREF");
        if (!pref.isEmpty() && pref[0].trimmed() == "1")
            types << "PREF";
        const QList<QByteArray> valueType = take("VALUE");
        changed = changed || !pref.isEmpty() || !valueType.isEmpty();
        if (binary && value.startsWith("data:") && value.contains(";base64,")) {
            const QByteArray media = value.mid(5, value.indexOf(";base64,") - 5);
            value = value.mid(value.indexOf(";base64,") + 8);
            take("MEDIATYPE");
            params.push_back({"ENCODING", {"b"}});
            types << media.mid(media.indexOf('/') + 1).toUpper();
            changed = true;
        } else if (sameWord(line.name, "TEL") && value.startsWith("tel:")) {
            value = QByteArray::fromPercentEncoding(value.mid(4));
            changed = true;
        } else if (binary && value.contains(':')) {
            take("MEDIATYPE");
            params.push_back({"VALUE", {"uri"}});
            changed = true;
        } else if (!valueType.isEmpty() && !sameWord(valueType[0], "URI")) {
            params.push_back({"VALUE", valueType});
        }
        if (!types.isEmpty())
            params.push_back({"TYPE", types});
    }
    if (!changed)
        return line.raw;
    std::string text = parts[0].toStdString();
    for (const Param &p : params)
        text += ';' + p.name.toStdString() + '=' + p.values.join(',').toStdString();
    text += ':';
    text.append(value.constData(), size_t(value.size()));
    QByteArray out;
    appendFolded(out, text);
    return out;
}

} // namespace

QByteArray inVersion(const QByteArray &card, VCardVersion version)
{
    const bool to4 = version == VCardVersion::v4;
    const char *const wanted = to4 ? "4.0" : "3.0";
    const std::vector<VCardLine> lines = readVCardLines(card);
    const bool already = std::any_of(lines.begin(), lines.end(), [&](const VCardLine &l) {
        return l.name == "VERSION" && l.value.trimmed() == QLatin1String(wanted);
    });
    if (already)
        return card;
    QByteArray out;
    for (const VCardLine &line : lines) {
        if (line.name.isEmpty() || line.name == "BEGIN" || line.name == "END")
            out += line.raw;
        else if (line.name == "VERSION")
            out += QByteArray("VERSION:") + wanted + "\r\n";
        else
            out += lineIn(line, to4);
    }
    if (!out.endsWith('\n'))
        out += "\r\n";
    return out;
}
// ---- end of a card in another version ----

} // namespace interop
