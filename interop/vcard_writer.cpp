#include "interop/vcard.h"

#include "interop/field_formats.h"
#include "interop/text_decoding.h"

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
        while (cut > from && (line[cut] & 0xC0) == 0x80)
            --cut;
        if (cut == from) // no character starts there: bytes that are no UTF-8 are cut where they fall
            cut = from + room;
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

// The value of the line's parameter (upper case), empty when it has none.
QByteArray paramValue(const VCardLine &line, QByteArrayView name)
{
    for (const auto &[n, v] : line.params)
        if (n == name)
            return v;
    return {};
}

bool quotedPrintable(const VCardLine &line) { return paramValue(line, "ENCODING") == "QUOTED-PRINTABLE"; }

bool inline64(const VCardLine &line)
{
    const QByteArray encoding = paramValue(line, "ENCODING");
    return encoding == "B" || encoding == "BASE64";
}

// The bytes quoted-printable: '=', a blank at the end and what is no
// printable ASCII as =XX.
std::string quotedPrintableOf(Bytes text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if ((c > ' ' && c < 0x7F && c != '=') || (c == ' ' && i + 1 < text.size())) {
            out += char(c);
        } else {
            out += '=';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Appends the quoted-printable line broken where it would pass 76 octets by
// a soft line break (a '=' at the end), never inside an encoded octet.
void appendSoftFolded(QByteArray &out, Bytes line)
{
    size_t width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const size_t size = line[i] == '=' ? 3 : 1;
        if (width + size > 75) {
            out += "=\r\n";
            width = 0;
        }
        out.append(line.data() + i, qsizetype(std::min(size, line.size() - i)));
        i += size - 1;
        width += size;
    }
    out += "\r\n";
}

// The text (escaped) as the line writes its value: quoted-printable in a
// quoted-printable line.
std::string asWritten(const VCardLine &line, std::string text)
{
    return quotedPrintable(line) ? quotedPrintableOf(text) : text;
}

// The line again with this value (as written, escaped) after its own head,
// folded and ended as the line was.
QByteArray withRawValue(const VCardLine &line, Bytes value)
{
    std::string text(line.text.constData(), size_t(line.valueAt));
    text += value;
    QByteArray out;
    if (quotedPrintable(line))
        appendSoftFolded(out, text);
    else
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
    return withRawValue(line, asWritten(line, escaped));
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
            std::string escaped;
            appendEscaped(escaped, Bytes(utf8.constData(), size_t(utf8.size())));
            value += asWritten(line, escaped);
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
QList<QByteArray> headParts(const VCardLine &line)
{
    QList<QByteArray> parts{QByteArray()};
    bool quoted = false;
    for (char c : QByteArrayView(line.text).first(line.valueAt - 1)) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            parts << QByteArray();
        else
            parts.back() += c;
    }
    return parts;
}


// The value as the line writes it, escapes and all, in UTF-8: a
// quoted-printable value decoded, one in another charset (the line's, or
// else `legacy` for bytes that are not UTF-8) recoded.
QByteArray valueInUtf8(const VCardLine &line, QByteArrayView legacy)
{
    QByteArray value = line.text.mid(line.valueAt);
    if (quotedPrintable(line))
        value = QByteArray::fromPercentEncoding(value, '=');
    const QByteArray charset = paramValue(line, "CHARSET");
    if ((charset.isEmpty() || charset == "UTF-8") && isUtf8(value))
        return value;
    return decodeText(value, charset, legacy).toUtf8();
}

// The line's value in UTF-8 with each line break as \n: text as 3.0 and
// 4.0 write it, with no transfer encoding.
QByteArray plainText(const VCardLine &line)
{
    QByteArray value = valueInUtf8(line, kWindows1252);
    return value.replace("\r\n", "\\n").replace('\r', "\\n").replace('\n', "\\n");
}

// How much the line is preferred among its property's: as the reader ranks
// it, PREF=1 (or TYPE=PREF) most, and a line without PREF after all others.
int rank(const VCardLine &line)
{
    if (const QByteArray pref = paramValue(line, "PREF"); !pref.isEmpty()) {
        bool ok = false;
        const int n = pref.toInt(&ok);
        return ok ? std::clamp(n, 1, 100) : 1;
    }
    for (const auto &[n, v] : line.params)
        if (n == "TYPE" && v == "PREF")
            return 1;
    return 101;
}

// A parameter's name and its values.
struct Param {
    QByteArray name;
    QList<QByteArray> values;
};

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

// Whether the line is a line of the version as it is: no parameter, name or
// value that lineIn changes.
bool alike(const VCardLine &line, bool to4, bool preferred)
{
    bool typedPref = false;
    for (const auto &[name, value] : line.params) {
        typedPref = typedPref || (name == "TYPE" && value == "PREF");
        if (name == "ENCODING" || name == "CHARSET" || (!to4 && (name == "PREF" || name == "VALUE")))
            return false;
    }
    // A bare 2.1 parameter: a part of the head without '=' (a quoted one holds none).
    for (qsizetype at = line.text.indexOf(';'); at >= 0 && at < line.valueAt; at = line.text.indexOf(';', at + 1)) {
        const qsizetype end = line.text.indexOf(';', at + 1);
        if (!QByteArrayView(line.text).sliced(at, std::min(end < 0 ? line.valueAt : end, line.valueAt) - at).contains('='))
            return false;
    }
    if (to4)
        return !typedPref && !among(line.name, kOnlyIn3);
    return typedPref == preferred && !among(line.name, kOnlyIn4) && !among(line.name, kBinary) &&
           !(line.name == "TEL" && line.text.sliced(line.valueAt).startsWith("tel:"));
}

// The line as a line of `version`; the very line when nothing changes.
// `preferred`: whether it is the most preferred of its property's lines,
// which is all 3.0 can say of a preference.
QByteArray lineIn(const VCardLine &line, bool to4, bool preferred)
{
    if (alike(line, to4, preferred))
        return line.raw;
    QList<QByteArray> parts = headParts(line);
    QByteArray value = line.text.mid(line.valueAt);
    std::vector<Param> params;
    bool changed = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq >= 0) {
            params.push_back({parts[i].left(eq), parts[i].mid(eq + 1).split(',')});
            continue;
        }
        // A bare 2.1 parameter (HOME, QUOTED-PRINTABLE) goes by the name the reader gave it.
        const auto read = std::find_if(line.params.begin(), line.params.end(),
                                       [&](const auto &p) { return sameWord(p.second, parts[i]); });
        params.push_back({read == line.params.end() ? QByteArray("TYPE") : read->first, {parts[i]}});
        changed = true;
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
    // Text in a charset or a transfer encoding of 2.1 becomes UTF-8 text.
    QList<QByteArray> encoding = take("ENCODING");
    const bool charset = !take("CHARSET").isEmpty();
    const bool textEncoding = encoding.removeIf([](const QByteArray &e) {
        return sameWord(e, "QUOTED-PRINTABLE") || sameWord(e, "8BIT") || sameWord(e, "7BIT");
    }) > 0;
    if (charset || textEncoding) {
        value = plainText(line);
        changed = true;
    }
    const bool binary = among(line.name, kBinary);
    const bool base64 = inline64(line);
    QList<QByteArray> types = take("TYPE");
    const bool typedPref = types.removeIf([](const QByteArray &t) { return sameWord(t, "PREF"); }) > 0;
    if (to4) {
        changed = changed || typedPref;
        if (binary && base64) {
            value = "data:" + mediaType(line.name, types.value(0)) + ";base64," + value;
            types.clear();
            changed = true;
        } else if (!encoding.isEmpty()) {
            params.push_back({"ENCODING", encoding});
        }
        if (!types.isEmpty())
            params.push_back({"TYPE", types});
        if (typedPref)
            params.push_back({"PREF", {"1"}});
    } else {
        const QList<QByteArray> pref = take("PREF");
        const QList<QByteArray> valueType = take("VALUE");
        changed = changed || !pref.isEmpty() || !valueType.isEmpty() || typedPref != preferred;
        if (base64) {
            changed = changed || !sameWord(encoding[0], "B");
            encoding = {"b"};
        }
        if (binary && value.startsWith("data:") && value.contains(";base64,")) {
            const QByteArray media = value.mid(5, value.indexOf(";base64,") - 5);
            value = value.mid(value.indexOf(";base64,") + 8);
            take("MEDIATYPE");
            encoding = {"b"};
            types << media.mid(media.indexOf('/') + 1).toUpper();
            changed = true;
        } else if (sameWord(line.name, "TEL") && value.startsWith("tel:")) {
            value = QByteArray::fromPercentEncoding(value.mid(4));
            changed = true;
        } else if (binary && value.contains(':') && !base64) {
            take("MEDIATYPE");
            params.push_back({"VALUE", {"uri"}});
            changed = true;
        } else if (!valueType.isEmpty() && !sameWord(valueType[0], "URI")) {
            params.push_back({"VALUE", valueType});
        }
        if (!encoding.isEmpty())
            params.push_back({"ENCODING", encoding});
        if (preferred)
            types << "PREF";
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

// The lines with 2.1 inline data that goes on in lines of its own, without
// folding, as one line each; the very `lines` when there is none, else
// `joined` made of them.
const std::vector<VCardLine> &unfolded(const std::vector<VCardLine> &lines, std::vector<VCardLine> &joined)
{
    auto goesOn = [](const VCardLine &line) { return line.name.isEmpty() && !line.text.contains(':'); };
    bool any = false;
    for (size_t i = 1; i < lines.size() && !any; ++i)
        any = goesOn(lines[i]) && inline64(lines[i - 1]);
    if (!any)
        return lines;
    for (const VCardLine &line : lines) {
        if (goesOn(line) && !joined.empty() && inline64(joined.back())) {
            joined.back().text += line.text.trimmed();
            joined.back().raw += line.raw;
        } else {
            joined.push_back(line);
        }
    }
    return joined;
}

// 3.0 says no more than which lines are preferred, and a reader takes the
// first of those: the lines of a property ranked by PREF=n take its places
// (in `placed`) in the order of their ranks, the first among equals first,
// and the most preferred are marked in `preferred`.
void rankIn3(const std::vector<VCardLine> &lines, std::vector<const VCardLine *> &placed, std::vector<bool> &preferred)
{
    std::vector<size_t> byName;
    for (size_t i = 0; i < lines.size(); ++i)
        byName.push_back(i);
    std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return lines[a].name < lines[b].name; });
    auto morePreferred = [](const VCardLine *a, const VCardLine *b) { return rank(*a) < rank(*b); };
    for (auto from = byName.begin(); from != byName.end();) {
        const auto to = std::find_if(from, byName.end(), [&](size_t i) { return lines[i].name != lines[*from].name; });
        std::vector<const VCardLine *> ranked;
        for (auto i = from; i != to; ++i)
            ranked.push_back(&lines[*i]);
        if (std::any_of(ranked.begin(), ranked.end(), [](const VCardLine *l) { return !paramValue(*l, "PREF").isEmpty(); }))
            std::stable_sort(ranked.begin(), ranked.end(), morePreferred);
        const int first = rank(**std::min_element(ranked.begin(), ranked.end(), morePreferred));
        for (const VCardLine *line : ranked) {
            placed[*from] = line;
            preferred[*from++] = first < 101 && rank(*line) == first;
        }
    }
}

} // namespace

QByteArray inUtf8(const VCardLine &line, QByteArrayView legacy)
{
    QList<QByteArray> parts = headParts(line);
    parts.removeIf([](const QByteArray &p) { return p.toUpper().startsWith("CHARSET="); });
    const QByteArray head = parts.join(';'), value = valueInUtf8(line, legacy);
    QByteArray out;
    if (quotedPrintable(line))
        appendSoftFolded(out, (head + ':').toStdString() + quotedPrintableOf(Bytes(value.constData(), size_t(value.size()))));
    else
        appendFolded(out, (head + ':' + value).toStdString());
    return out;
}

QByteArray inVersion(const std::vector<VCardLine> &card, VCardVersion version)
{
    std::vector<VCardLine> joined;
    const std::vector<VCardLine> &lines = unfolded(card, joined);
    const bool to4 = version == VCardVersion::v4;
    const char *const wanted = to4 ? "4.0" : "3.0";
    QByteArray out;
    const bool already = std::any_of(lines.begin(), lines.end(), [&](const VCardLine &l) {
        return l.name == "VERSION" && l.value.trimmed() == QLatin1String(wanted);
    });
    if (already) {
        for (const VCardLine &line : lines)
            out += line.raw;
        return out;
    }
    std::vector<const VCardLine *> placed;
    for (const VCardLine &line : lines)
        placed.push_back(&line);
    std::vector<bool> preferred(lines.size());
    if (!to4)
        rankIn3(lines, placed, preferred);
    for (size_t i = 0; i < lines.size(); ++i) {
        const VCardLine &line = *placed[i];
        if (line.name.isEmpty() || line.name == "BEGIN" || line.name == "END")
            out += line.raw;
        else if (line.name == "VERSION")
            out += QByteArray("VERSION:") + wanted + "\r\n";
        else
            out += lineIn(line, to4, preferred[i]);
    }
    if (!out.endsWith('\n'))
        out += "\r\n";
    return out;
}
// ---- end of a card in another version ----

} // namespace interop
