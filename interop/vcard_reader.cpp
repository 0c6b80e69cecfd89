#include "interop/text_decoding.h"
#include "interop/vcard.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace interop {
namespace {

using Bytes = std::string_view;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool same(Bytes a, Bytes b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Where the first of the characters of `set` is at or after `from`, or npos:
// a plain loop, as find_first_of looks each byte up in the set with a call.
template <size_t N> size_t firstOf(Bytes s, size_t from, const char (&set)[N])
{
    for (size_t i = from; i < s.size(); ++i)
        for (size_t k = 0; k + 1 < N; ++k)
            if (s[i] == set[k])
                return i;
    return Bytes::npos;
}

// Whether the bytes hold `word` (a word of capital letters) in any case.
bool holdsWord(Bytes bytes, Bytes word)
{
    const char first[] = {word[0], char(word[0] - 'A' + 'a'), '\0'};
    for (size_t at = 0; (at = firstOf(bytes, at, first)) != Bytes::npos; ++at)
        if (same(bytes.substr(at, word.size()), word))
            return true;
    return false;
}

// The pieces of a raw value between the separators that no backslash escapes.
std::vector<Bytes> unescapedSplit(Bytes raw, char separator)
{
    std::vector<Bytes> pieces;
    size_t from = 0;
    for (size_t i = 0; i <= raw.size(); ++i) {
        if (i + 1 < raw.size() && raw[i] == '\\') {
            ++i; // a backslash that ends the value escapes nothing
        } else if (i == raw.size() || raw[i] == separator) {
            pieces.push_back(raw.substr(from, i - from));
            from = i + 1;
        }
    }
    return pieces;
}

bool blank(Bytes line) { return line.find_first_not_of(" \t") == Bytes::npos; }

QByteArrayView view(Bytes b) { return QByteArrayView(b.data(), qsizetype(b.size())); }

// One content line: [group.]NAME *(;param) : value. Parameters are kept as
// name and value pairs, one pair per value of a list; a 2.1 bare parameter
// (WORK, QUOTED-PRINTABLE) gets the name it stands for.
struct Property {
    Bytes group; // empty for a property of no group
    Bytes name;
    std::vector<std::pair<Bytes, Bytes>> params;
    Bytes value;

    Bytes param(Bytes wanted) const
    {
        for (const auto &[n, v] : params)
            if (same(n, wanted))
                return v;
        return {};
    }
};

Bytes bareParamName(Bytes value)
{
    for (Bytes encoding : {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT", "B"})
        if (same(value, encoding))
            return "ENCODING";
    return "TYPE";
}

// False for a line that is no property.
bool parse(Bytes line, Property &p)
{
    p.params.clear();
    p.group = {};
    size_t i = firstOf(line, 0, ";:");
    if (i == Bytes::npos || i == 0)
        return false;
    p.name = line.substr(0, i);
    if (size_t dot = p.name.rfind('.'); dot != Bytes::npos) {
        p.group = p.name.substr(0, dot);
        p.name.remove_prefix(dot + 1);
    }
    while (i < line.size() && line[i] == ';') {
        const size_t start = ++i;
        i = firstOf(line, i, "=;:");
        if (i == Bytes::npos)
            return false;
        const Bytes name = line.substr(start, i - start);
        if (line[i] != '=') {
            if (!name.empty())
                p.params.emplace_back(bareParamName(name), name);
            continue;
        }
        do {
            ++i;
            size_t end;
            if (i < line.size() && line[i] == '"') {
                end = line.find('"', i + 1);
                if (end == Bytes::npos)
                    return false;
                // A quoted list ("home,work") is a list all the same.
                Bytes quoted = line.substr(i + 1, end - i - 1);
                for (size_t from = 0;;) {
                    const size_t comma = quoted.find(',', from);
                    p.params.emplace_back(name, quoted.substr(from, comma - from));
                    if (comma == Bytes::npos)
                        break;
                    from = comma + 1;
                }
                i = firstOf(line, end + 1, ",;:");
            } else {
                end = firstOf(line, i, ",;:");
                if (end == Bytes::npos)
                    return false;
                p.params.emplace_back(name, line.substr(i, end - i));
                i = end;
            }
            if (i == Bytes::npos)
                return false;
        } while (line[i] == ',');
    }
    if (i >= line.size() || line[i] != ':')
        return false;
    p.value = line.substr(i + 1);
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = upper(c);
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string quotedPrintable(Bytes in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size() && hexDigit(in[i + 1]) >= 0 && hexDigit(in[i + 2]) >= 0) {
            out += char(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

// RFC 6868: ^n is a line break, ^' a double quote, ^^ a caret.
std::string caretDecoded(Bytes in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '^' && i + 1 < in.size()) {
            const char next = in[i + 1];
            if (next == 'n' || next == 'N' || next == '\'' || next == '^') {
                out += next == '\'' ? '"' : next == '^' ? '^' : '\n';
                ++i;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

// Whether a value is binary data given inline, by its ENCODING and VALUE parameters.
bool binaryEncoding(Bytes encoding, Bytes valueType)
{
    return same(encoding, "B") || same(encoding, "BASE64") || same(valueType, "BINARY");
}

// Whether a property holds data rather than text, wherever the data is.
bool binaryProperty(Bytes name)
{
    return same(name, "PHOTO") || same(name, "LOGO") || same(name, "SOUND") || same(name, "KEY");
}

// Whether a value is a data: URI, which carries its data inline.
bool dataUri(Bytes value) { return same(value.substr(0, 5), "data:"); }

Bytes bytesOf(Bytes b) { return b; }
Bytes bytesOf(const QByteArray &b) { return Bytes(b.constData(), size_t(b.size())); }

// The kinds that TYPE parameters give (see VCardLine::kind).
template <typename Params> QString kindOf(const Params &params)
{
    QString kinds; // built in place: most lines have one type, many have none
    for (const auto &[n, v] : params) {
        const Bytes type = bytesOf(v);
        if (!same(bytesOf(n), "TYPE") || same(type, "PREF") || same(type, "VOICE") || same(type, "INTERNET") ||
            same(type, "X400"))
            continue;
        if (!kinds.isEmpty())
            kinds += QLatin1String(", ");
        kinds += (type.find('^') == Bytes::npos ? QString::fromUtf8(view(type))
                                                : QString::fromStdString(caretDecoded(type))).toLower();
    }
    return kinds;
}

// A TEL value as a number: a tel: URI is its number.
QString telephoneNumber(const QString &value)
{
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value.mid(4).toUtf8()));
    return value;
}

// A text value with its escapes undone (\n a line break, \x the x), decoded
// in its charset, or else as UTF-8 or the file's 8-bit charset `legacy`.
QString unescaped(Bytes raw, Bytes charset, QByteArrayView legacy)
{
    if (raw.find('\\') == Bytes::npos)
        return decodeText(view(raw), view(charset), legacy);
    std::string plain;
    plain.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const char next = raw[++i];
            plain += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            plain += raw[i];
        }
    }
    return decodeText(view(plain), view(charset), legacy);
}

// What one card says, gathered property by property.
class CardReader {
public:
    CardReader(int line, QByteArrayView legacy) : legacy_(legacy)
    {
        card_.where = QLatin1String("Line ") + QString::number(line);
    }

    // The property that starts on line `line` of the data.
    void take(const Property &p, int line)
    {
        line_ = line;
        std::string decoded;
        Bytes value = p.value;
        const Bytes encoding = p.param("ENCODING");
        if (binaryEncoding(encoding, p.param("VALUE"))) {
            binary(p.name);
            return;
        }
        if (same(encoding, "QUOTED-PRINTABLE")) {
            decoded = quotedPrintable(value);
            value = decoded;
        }
        charset_ = p.param("CHARSET");
        const Bytes name = p.name;
        if (same(name, "FN")) {
            if (card_.name.isEmpty())
                card_.name = text(value);
        } else if (same(name, "N")) {
            // Read only when the card has no FN: kept unless an FN came first.
            if (card_.name.trimmed().isEmpty()) {
                nValue_.assign(value);
                nCharset_.assign(charset_);
            }
        } else if (same(name, "ADR")) {
            address(p, parts(value));
        } else if (same(name, "TEL")) {
            phone(p, value);
        } else if (same(name, "LABEL")) {
            labels_.push_back(labelled(text(value), kind(p)));
        } else if (same(name, "EMAIL")) {
            add(card_.emails, emailRanks_, Listed{text(value), line_}, rank(p));
        } else if (same(name, "URL")) {
            add(card_.urls, urlRanks_, Listed{text(value), line_}, rank(p));
        } else if (same(name, "NOTE")) {
            card_.note += (card_.note.isEmpty() ? QString() : QStringLiteral("\n")) + text(value);
        } else if (same(name, "UID")) {
            card_.uid = text(value);
        } else if (same(name, "REV")) {
            card_.updated = isoDate(view(value));
        } else if (binaryProperty(name)) {
            binary(name);
        } else if (same(name, "ORG")) {
            const QString org = parts(value).join(QStringLiteral(", "));
            if (orgName_.isEmpty())
                orgName_ = org;
            extra(QStringLiteral("Organization"), org);
        } else if (same(name, "RELATED") || same(name, "IMPP")) {
            extra(withKind(QLatin1String(same(name, "IMPP") ? "IM" : "Related"), kind(p)), text(value));
        } else if (same(name, "X-ABRELATEDNAMES") || same(name, "X-ABDATE")) {
            named(p.group, same(name, "X-ABDATE"), text(value));
        } else if (same(name, "X-ABLABEL")) {
            groupLabels_.emplace_back(p.group, ownLabel(text(value)));
        } else {
            bool placed = false;
            const std::pair<Bytes, const char *> labels[] = {
                {"TITLE", "Title"},         {"ROLE", "Role"},     {"NICKNAME", "Nickname"},
                {"BDAY", "Birthday"},       {"GENDER", "Gender"}, {"CATEGORIES", "Categories"},
                {"ANNIVERSARY", "Anniversary"}, {"X-ANNIVERSARY", "Anniversary"}};
            for (const auto &[property, label] : labels)
                if (same(name, property)) {
                    extra(QLatin1String(label), text(value));
                    placed = true;
                }
            // An IM handle of one service, given as the URI that service's links use.
            const std::pair<Bytes, const char *> services[] = {
                {"X-AIM", "aim"}, {"X-JABBER", "xmpp"}, {"X-SKYPE", "skype"}, {"X-ICQ", "icq"},
                {"X-MSN", "msnim"}, {"X-YAHOO", "ymsgr"}, {"X-GADUGADU", "gg"}};
            for (const auto &[property, scheme] : services)
                if (same(name, property)) {
                    if (!blank(value))
                        extra(withKind(QStringLiteral("IM"), kind(p)), QLatin1String(scheme) + QLatin1Char(':') + text(value));
                    placed = true;
                }
            if (!placed && !same(name, "VERSION") && !same(name, "PRODID"))
                inCard(QString::fromLatin1(view(name)).toUpper());
        }
    }

    Card finish()
    {
        if (card_.name.trimmed().isEmpty() && !nValue_.empty()) {
            charset_ = nCharset_;
            card_.name = personName(parts(nValue_));
        }
        for (const Named &n : named_) {
            const auto label = std::find_if(groupLabels_.begin(), groupLabels_.end(),
                                            [&](const auto &g) { return !n.group.empty() && g.first == n.group; });
            const QString kind = label == groupLabels_.end() ? QString() : label->second;
            card_.extras[n.extra].first = !n.date ? withKind(QStringLiteral("Related"), kind)
                                          : kind.isEmpty() || kind == QLatin1String("anniversary")
                                              ? QStringLiteral("Anniversary")
                                              : withKind(QStringLiteral("Date"), kind);
        }
        if (card_.name.trimmed().isEmpty())
            card_.name = !orgName_.isEmpty() ? orgName_ : card_.emails.empty() ? QString() : card_.emails.front().text;
        // Labels say again what the addresses say, unless there are none.
        if (std::all_of(card_.addresses.begin(), card_.addresses.end(), [](const Address &a) { return a.empty(); }))
            card_.addresses.insert(card_.addresses.end(), labels_.begin(), labels_.end());
        return std::move(card_);
    }

private:
    QString text(Bytes raw) const { return unescaped(raw, charset_, legacy_); }

    // The parts of a structured value, split at each unescaped semicolon.
    QStringList parts(Bytes raw) const
    {
        QStringList out;
        for (Bytes part : unescapedSplit(raw, ';'))
            out << text(part);
        return out;
    }

    // How much a value is preferred: PREF=1 most (as TYPE=PREF), PREF=100
    // least, and a value without PREF after all of those.
    static int rank(const Property &p)
    {
        const Bytes pref = p.param("PREF");
        if (!pref.empty()) {
            bool ok = false;
            const int n = QByteArray(pref.data(), qsizetype(pref.size())).toInt(&ok);
            return ok ? std::clamp(n, 1, 100) : 1;
        }
        for (const auto &[n, v] : p.params)
            if (same(n, "TYPE") && same(v, "PREF"))
                return 1;
        return 101;
    }

    static QString kind(const Property &p) { return kindOf(p.params); }

    // Puts the item after those preferred as much or more: the most
    // preferred first, and among equals the first one given.
    template <typename List, typename T> static void add(List &list, std::vector<int> &ranks, T item, int rank)
    {
        const auto at = std::upper_bound(ranks.begin(), ranks.end(), rank) - ranks.begin();
        ranks.insert(ranks.begin() + at, rank);
        list.insert(list.begin() + at, std::move(item));
    }

    void address(const Property &p, const QStringList &adr)
    {
        Address a{adr.value(0), adr.value(1), adr.value(2), adr.value(3), adr.value(4), adr.value(5), adr.value(6),
                  QString::fromStdString(caretDecoded(p.param("CC"))), kind(p), line_};
        if (a.empty()) // 4.0 may give the address as its label alone; its parts are not the line's
            a = labelled(text(caretDecoded(p.param("LABEL"))), a.kind);
        add(card_.addresses, addressRanks_, std::move(a), rank(p));
    }

    // An address given as the text of its label (3.0 LABEL, 4.0 LABEL=):
    // the first line as the street, the others as the second line.
    static Address labelled(const QString &label, const QString &kind)
    {
        QStringList lines = label.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.trimmed();
        Address a;
        a.street = lines.value(0);
        a.extended = lines.mid(1).join(QStringLiteral(", "));
        a.kind = kind;
        return a;
    }

    void phone(const Property &p, Bytes value)
    {
        const QString number = telephoneNumber(text(value));
        add(card_.phones, phoneRanks_, Phone{number, phoneKind(kind(p)), line_}, rank(p));
    }

    void extra(const QString &label, const QString &value)
    {
        if (!value.isEmpty())
            card_.extras.emplace_back(label, value);
    }

    // A related name or a date, which the X-ABLabel of its group names
    // (before or after it): kept in its place, labelled when the card ends.
    void named(Bytes group, bool date, const QString &value)
    {
        if (value.isEmpty())
            return;
        named_.push_back(Named{std::string(group), date, card_.extras.size()});
        card_.extras.emplace_back(QString(), value);
    }

    void binary(Bytes name)
    {
        inCard(same(name, "PHOTO") ? QStringLiteral("the photo")
                                   : QStringLiteral("the %1 data").arg(QString::fromLatin1(view(name)).toLower()));
    }

    void inCard(const QString &what)
    {
        if (!card_.inCard.contains(what))
            card_.inCard << what;
    }

    Card card_;
    std::vector<int> addressRanks_, phoneRanks_, emailRanks_, urlRanks_; // rank() of each, in the card's order
    std::vector<Address> labels_;
    struct Named {
        std::string group;
        bool date; // X-ABDATE, else X-ABRELATEDNAMES
        size_t extra; // its place in card_.extras
    };
    std::vector<Named> named_;
    std::vector<std::pair<std::string, QString>> groupLabels_; // X-ABLabel of each group
    QString orgName_;
    int line_ = 0; // where the property being taken starts
    std::string nValue_, nCharset_; // the N property's value, and its charset
    Bytes charset_;
    QByteArrayView legacy_; // the file's charset for what is neither named nor UTF-8
};

// Splits the bytes into logical lines: unfolded, and joined where a
// quoted-printable value ends in a soft line break.
class LineReader {
public:
    explicit LineReader(Bytes data) : data_(data), nextCr_(following('\r')), nextLf_(following('\n')) {}

    // Where the next line starts in the data.
    size_t position() const { return pos_; }

    // False at the end. `number` is the line the logical line starts on.
    bool next(Bytes &line, int &number)
    {
        if (pos_ >= data_.size())
            return false;
        number = lineNo_ + 1;
        quoted_ = -1;
        Bytes first = physical();
        if (!continues(first)) {
            line = first;
            return true;
        }
        joined_.assign(first);
        while (continues(Bytes(joined_))) {
            if (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) {
                ++pos_;
                joined_ += physical();
            } else {
                joined_.pop_back(); // the '=' of a soft line break
                joined_ += physical();
            }
        }
        line = joined_;
        return true;
    }

private:
    // A line ends in LF, CR LF, a lone CR (old Macs) or CR CR LF (a CR LF
    // file written again in text mode).
    Bytes physical()
    {
        if (nextCr_ < pos_)
            nextCr_ = following('\r');
        if (nextLf_ < pos_)
            nextLf_ = following('\n');
        const size_t end = std::min(nextCr_, nextLf_);
        const Bytes line = data_.substr(pos_, end - pos_);
        pos_ = end;
        while (pos_ < data_.size() && data_[pos_] == '\r' && pos_ - end < 2)
            ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n')
            ++pos_;
        ++lineNo_;
        return line;
    }

    // Where the next `c` from here is, or the end of the data.
    size_t following(char c) const
    {
        if (pos_ >= data_.size())
            return data_.size();
        const void *at = std::memchr(data_.data() + pos_, c, data_.size() - pos_);
        return at ? size_t(static_cast<const char *>(at) - data_.data()) : data_.size();
    }

    bool continues(Bytes line)
    {
        if (pos_ >= data_.size())
            return false;
        if (data_[pos_] == ' ' || data_[pos_] == '\t')
            return true;
        if (line.empty() || line.back() != '=')
            return false;
        if (quoted_ < 0)
            quoted_ = holdsWord(line.substr(0, line.find(':')), "QUOTED-PRINTABLE");
        return quoted_ == 1;
    }

    Bytes data_;
    size_t pos_ = 0;
    int lineNo_ = 0;
    int quoted_ = -1; // whether the logical line is quoted-printable; -1 not known yet
    std::string joined_;
    // The first CR and the first LF from where a line last started (or the
    // end): each found once, not looked for again byte by byte per line.
    size_t nextCr_, nextLf_;
};

} // namespace

std::vector<VCardLine> readVCardLines(QByteArrayView data)
{
    const Bytes text(data.data(), size_t(data.size()));
    const QByteArray legacy = legacyCharset(data);
    LineReader lines(text);
    std::vector<VCardLine> read;
    Property p;
    Bytes line;
    int number = 0;
    for (size_t start = 0; lines.next(line, number); start = lines.position()) {
        if (blank(line))
            continue;
        VCardLine &l = read.emplace_back();
        l.text = QByteArray(line.data(), qsizetype(line.size()));
        l.raw = QByteArray(text.data() + start, qsizetype(lines.position() - start));
        l.number = number;
        if (!parse(line, p))
            continue;
        l.valueAt = qsizetype(p.value.data() - line.data());
        l.group = QByteArray(p.group.data(), qsizetype(p.group.size())).toUpper();
        l.name = QByteArray(p.name.data(), qsizetype(p.name.size())).toUpper();
        for (const auto &[name, value] : p.params)
            l.params.emplace_back(QByteArray(name.data(), qsizetype(name.size())).toUpper(),
                                  QByteArray(value.data(), qsizetype(value.size())).toUpper());
        std::string decoded;
        Bytes value = p.value;
        if (same(p.param("ENCODING"), "QUOTED-PRINTABLE")) {
            decoded = quotedPrintable(value);
            value = decoded;
        }
        l.value = unescaped(value, p.param("CHARSET"), legacy);
    }
    return read;
}

QStringList VCardLine::parts(char separator) const
{
    QByteArray charset;
    bool quoted = false;
    for (const auto &[param, value] : params) {
        charset = param == "CHARSET" ? value : charset;
        quoted = quoted || (param == "ENCODING" && value == "QUOTED-PRINTABLE");
    }
    Bytes value = bytesOf(text).substr(size_t(valueAt));
    std::string decoded;
    if (quoted) {
        decoded = quotedPrintable(value);
        value = decoded;
    }
    QStringList out;
    for (Bytes part : unescapedSplit(value, separator))
        out << unescaped(part, Bytes(charset.constData(), size_t(charset.size())), kWindows1252);
    return out;
}

bool VCardLine::holds(QByteArrayView word) const
{
    for (const auto &[name, value] : params)
        if (name == word || value == word)
            return true;
    return false;
}

// ---- What a card line says, by the reader's rules ----
std::vector<QByteArrayView> VCardLine::writtenParts(char separator) const
{
    std::vector<QByteArrayView> out;
    for (Bytes part : unescapedSplit(bytesOf(text).substr(size_t(valueAt)), separator))
        out.push_back(view(part));
    return out;
}

QString VCardLine::kind() const { return kindOf(params); }

std::optional<QByteArray> VCardLine::inlineData() const
{
    QByteArray encoding, valueType; // the first of each, as the reader takes them
    for (const auto &[name, v] : params) {
        if (name == "ENCODING" && encoding.isNull())
            encoding = v;
        if (name == "VALUE" && valueType.isNull())
            valueType = v;
    }
    if (binaryEncoding(bytesOf(encoding), bytesOf(valueType)))
        return QByteArray::fromBase64(value.toLatin1());
    if (!dataUri(bytesOf(text).substr(size_t(valueAt))))
        return std::nullopt;
    const qsizetype comma = value.indexOf(u',');
    const QByteArray data = value.mid(comma + 1).toLatin1();
    return value.left(comma).contains(QLatin1String(";base64"), Qt::CaseInsensitive) ? QByteArray::fromBase64(data)
                                                                                      : QByteArray::fromPercentEncoding(data);
}

QString ownLabel(const QString &label)
{
    if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        return label.mid(4, label.size() - 8).toLower();
    return label;
}

QString personName(const QStringList &n)
{
    return QStringList{n.value(3), n.value(1), n.value(2), n.value(0), n.value(4)}.join(QLatin1Char(' ')).simplified();
}

QString isoDate(QByteArrayView value)
{
    const Bytes raw(value.data(), size_t(value.size()));
    char digits[8];
    size_t count = 0;
    for (char c : raw.substr(0, raw.find('T')))
        if (c >= '0' && c <= '9' && count++ < 8)
            digits[count - 1] = c;
    if (count != 8)
        return {};
    auto number = [&](size_t from, size_t length) {
        int n = 0;
        for (size_t i = from; i < from + length; ++i)
            n = n * 10 + (digits[i] - '0');
        return n;
    };
    if (!QDate::isValid(number(0, 4), number(4, 2), number(6, 2))) // there is no year 0 either
        return {};
    const char iso[10] = {digits[0], digits[1], digits[2], digits[3], '-', digits[4], digits[5], '-', digits[6], digits[7]};
    return QString::fromLatin1(iso, 10);
}

void eachSearchedValue(QByteArrayView card, const std::function<void(std::string_view value, bool phone)> &take)
{
    // Read straight from the bytes, as the reader reads a card: a search may
    // want a hundred thousand cards at once.
    static const Bytes kNotSearched[] = {"BEGIN", "END", "VERSION", "PRODID", "UID", "REV", "X-ABLABEL"};
    const Bytes text(card.data(), size_t(card.size()));
    const QByteArray legacy = legacyCharset(card);
    LineReader lines(text);
    Property p;
    Bytes line;
    int number = 0;
    std::string decoded;
    auto give = [&](Bytes raw, Bytes charset, bool phone) {
        // Most values are UTF-8 with nothing to undo: given as they are.
        if (!phone && charset.empty() && raw.find('\\') == Bytes::npos && isUtf8(view(raw)))
            return take(raw, false);
        const QString value = unescaped(raw, charset, legacy);
        take((phone ? telephoneNumber(value) : value).toStdString(), phone);
    };
    while (lines.next(line, number)) {
        if (blank(line) || !parse(line, p) ||
            std::any_of(std::begin(kNotSearched), std::end(kNotSearched), [&](Bytes n) { return same(p.name, n); }))
            continue;
        const Bytes encoding = p.param("ENCODING");
        if (binaryProperty(p.name) || binaryEncoding(encoding, p.param("VALUE")) || dataUri(p.value))
            continue;
        Bytes value = p.value;
        if (same(encoding, "QUOTED-PRINTABLE")) {
            decoded = quotedPrintable(value);
            value = decoded;
        }
        const Bytes charset = p.param("CHARSET");
        if (same(p.name, "N") || same(p.name, "ADR") || same(p.name, "ORG")) {
            for (Bytes part : unescapedSplit(value, ';'))
                if (!blank(part))
                    give(part, charset, false);
        } else if (!blank(value)) {
            give(value, charset, same(p.name, "TEL"));
        }
    }
}
// ---- end of what a card line says ----

namespace {

// Whether the text names the parameter `name` (capital letters), in any
// case: where an '=' follows it, found with memchr.
bool namesParameter(Bytes text, Bytes name)
{
    for (size_t at = text.find('='); at != Bytes::npos; at = text.find('=', at + 1))
        if (at >= name.size() && same(text.substr(at - name.size(), name.size()), name))
            return true;
    return false;
}

// About how many cards the bytes hold, as writers begin them.
size_t cardsAbout(QByteArrayView data)
{
    constexpr Bytes kBegin = "BEGIN:VCARD";
    const Bytes text(data.data(), size_t(data.size()));
    size_t count = 0;
    for (size_t at = text.find(kBegin); at != Bytes::npos; at = text.find(kBegin, at + kBegin.size()))
        ++count;
    return count;
}

// A card as it is kept: in UTF-8, so that it reads alike on its own, away
// from the file whose charset it was written in; a line that names its
// charset is recoded and names none.
QByteArray keptText(QByteArrayView card, QByteArrayView legacy)
{
    const bool named = namesParameter(Bytes(card.data(), size_t(card.size())), "CHARSET");
    if (!named && isUtf8(card))
        return card.toByteArray();
    if (!named)
        return decodeText(card, legacy, legacy).toUtf8();
    QByteArray kept;
    for (const VCardLine &line : readVCardLines(card)) {
        const bool recoded = std::any_of(line.params.begin(), line.params.end(), [](const auto &p) { return p.first == "CHARSET"; });
        // A head in no charset at all (bytes in a parameter) is read as the file's.
        const QByteArray text = recoded ? inUtf8(line, legacy) : line.raw;
        kept += isUtf8(text) ? text : decodeText(text, legacy, legacy).toUtf8();
    }
    return kept;
}

// Reads every card in the bytes and hands each whole one to `take`; tells
// in `notes` what was skipped.
template <typename Take> void readCards(QByteArrayView data, QStringList &notes, Take take)
{
    QByteArray converted;
    const QByteArrayView bytes = withoutByteOrderMark(data, converted);
    const Bytes text(bytes.data(), size_t(bytes.size()));
    const QByteArray legacy = legacyCharset(bytes);
    LineReader lines(text);
    std::optional<CardReader> card;
    int cardLine = 0;
    bool damaged = false, inBinary = false;
    Property p;
    Bytes line;
    int number = 0;
    auto drop = [&](const QString &why) {
        notes << QStringLiteral("Line %1: the card that starts there was skipped: %2").arg(cardLine).arg(why);
        card.reset();
    };
    size_t cardStart = 0;
    for (size_t start = 0; lines.next(line, number); start = lines.position()) {
        if (blank(line)) {
            inBinary = false;
            continue;
        }
        const bool isProperty = parse(line, p);
        if (isProperty && same(p.name, "BEGIN") && same(p.value, "VCARD")) {
            if (card && !damaged)
                drop(QStringLiteral("it has no END line"));
            card.emplace(number, legacy);
            cardLine = number;
            cardStart = start;
            damaged = inBinary = false;
            continue;
        }
        if (!card) {
            if (!isProperty || !same(p.name, "END"))
                notes << QStringLiteral("Line %1: text outside a card was ignored").arg(number);
            continue;
        }
        if (isProperty && same(p.name, "END")) {
            if (!damaged) {
                Card whole = card->finish();
                whole.text = keptText(QByteArrayView(text.data() + cardStart, qsizetype(lines.position() - cardStart)),
                                      legacy);
                take(whole);
            }
            card.reset();
            continue;
        }
        if (damaged || (inBinary && line.find(':') == Bytes::npos))
            continue; // 2.1 binary data may go on without folding
        inBinary = false;
        if (!isProperty) {
            notes << QStringLiteral("Line %1: this line is no property (it has no colon), so it was left out: %2")
                              .arg(number)
                              .arg(shown(decodeText(view(line), {}, legacy)));
            continue;
        }
        const Bytes encoding = p.param("ENCODING");
        inBinary = same(encoding, "BASE64") || same(encoding, "B");
        card->take(p, number);
    }
    if (card && !damaged)
        drop(QStringLiteral("it has no END line"));
}

} // namespace

Imported readVCards(QByteArrayView data, Extras extras)
{
    Imported read;
    Gatherer gathered(read, extras);
    gathered.expect(cardsAbout(data));
    readCards(data, read.notes, [&](const Card &card) { gathered.add(card); });
    return read;
}

Card readCard(const std::vector<VCardLine> &lines)
{
    CardReader card(lines.empty() ? 1 : lines.front().number, kWindows1252);
    Property p;
    for (const VCardLine &line : lines)
        if (line.name != "BEGIN" && line.name != "END" && parse(Bytes(line.text.constData(), size_t(line.text.size())), p))
            card.take(p, line.number);
    return card.finish();
}

ReadCard readVCard(QByteArrayView data)
{
    ReadCard read;
    QStringList notes;
    bool first = true;
    readCards(data, notes, [&](const Card &card) {
        if (std::exchange(first, false))
            read.contact = fit(card, notes, Extras::leftInCard, &read.lines);
    });
    return read;
}

} // namespace interop
