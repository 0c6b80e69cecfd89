/*
 * Turns a contact's vCard bytes into labelled rows for a reader, plus the first embedded photo
 * that loads as an image. The constructor first gathers each group's X-ABLABEL, then maps every
 * property through the kKinds table to a Form that chooses how its value is written. Hidden forms
 * are dropped. Unknown properties keep their raw name and their trimmed text. Rows are
 * stable-sorted by their kind's place in kKinds, so the table's order is the order shown, and
 * unknown properties come last.
 */
#include "main_window/card_details.h"

#include "interop/vcard.h"

#include <QHash>

#include <optional>

#include <algorithm>

namespace {

// Chooses, in formatted, how a line's value becomes display text, or marks the line to be skipped.
enum class Form {
    hidden,  // the card's frame, or what the boxes already show
    text,    // the value as it is
    parts,   // a structured value: its parts on one line (ORG)
    list,    // values separated by commas (CATEGORIES)
    name,    // N: prefix, given, additional, family names, suffix
    address, // ADR: one line per part, zip and city on one
    date,    // yyyy-MM-dd where it is a whole date
    photo,
};

// One entry of the table: the property name matched against a line, its translatable caption, and
// its form.
struct Kind {
    const char *property;
    const char *what; // marked for translation in CardDetails
    Form form;
};

// The order in which the rows are shown.
constexpr Kind kKinds[] = {
    {"N", QT_TRANSLATE_NOOP("CardDetails", "Name"), Form::name},
    {"NICKNAME", QT_TRANSLATE_NOOP("CardDetails", "Nickname"), Form::list},
    {"TEL", QT_TRANSLATE_NOOP("CardDetails", "Phone"), Form::text},
    {"EMAIL", QT_TRANSLATE_NOOP("CardDetails", "E-mail"), Form::text},
    {"ADR", QT_TRANSLATE_NOOP("CardDetails", "Address"), Form::address},
    {"LABEL", QT_TRANSLATE_NOOP("CardDetails", "Address label"), Form::text},
    {"URL", QT_TRANSLATE_NOOP("CardDetails", "Web site"), Form::text},
    {"IMPP", QT_TRANSLATE_NOOP("CardDetails", "Instant messaging"), Form::text},
    {"BDAY", QT_TRANSLATE_NOOP("CardDetails", "Birthday"), Form::date},
    {"ANNIVERSARY", QT_TRANSLATE_NOOP("CardDetails", "Anniversary"), Form::date},
    {"X-ANNIVERSARY", QT_TRANSLATE_NOOP("CardDetails", "Anniversary"), Form::date},
    {"X-ABDATE", QT_TRANSLATE_NOOP("CardDetails", "Date"), Form::date},
    {"ORG", QT_TRANSLATE_NOOP("CardDetails", "Organisation"), Form::parts},
    {"TITLE", QT_TRANSLATE_NOOP("CardDetails", "Title"), Form::text},
    {"ROLE", QT_TRANSLATE_NOOP("CardDetails", "Role"), Form::text},
    {"RELATED", QT_TRANSLATE_NOOP("CardDetails", "Related"), Form::text},
    {"X-ABRELATEDNAMES", QT_TRANSLATE_NOOP("CardDetails", "Related"), Form::text},
    {"GENDER", QT_TRANSLATE_NOOP("CardDetails", "Gender"), Form::text},
    {"CATEGORIES", QT_TRANSLATE_NOOP("CardDetails", "Groups"), Form::list},
    {"NOTE", QT_TRANSLATE_NOOP("CardDetails", "Notes"), Form::text},
    {"PHOTO", QT_TRANSLATE_NOOP("CardDetails", "Photo"), Form::photo},
    {"BEGIN", nullptr, Form::hidden},
    {"END", nullptr, Form::hidden},
    {"VERSION", nullptr, Form::hidden},
    {"PRODID", nullptr, Form::hidden},
    {"UID", nullptr, Form::hidden},
    {"REV", nullptr, Form::hidden},
    {"FN", nullptr, Form::hidden},
    {"X-ABLABEL", nullptr, Form::hidden}, // it labels the other lines of its group
};
// One past the last index, so sorting by index puts every unknown property after all known ones.
constexpr size_t kUnknown = std::size(kKinds);

// An exact, case-sensitive match scanned in table order; kUnknown when no entry matches.
size_t kindOf(const QByteArray &name)
{
    for (size_t i = 0; i < std::size(kKinds); ++i)
        if (name == kKinds[i].property)
            return i;
    return kUnknown;
}

// Each part is trimmed and blank ones are dropped: parts {" Acme ", "", "Sales"} with ", " give
// "Acme, Sales", and all-blank parts give an empty string, which later drops the row.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

// The value's kind, the group's label and whether the value is the preferred one.
QString labelOf(const interop::VCardLine &line, const QString &groupLabel)
{
    // The words join as kind, group label, then "preferred", for example "work, Assistant,
    // preferred"; any of them may be missing.
    QStringList words;
    if (const QString kind = line.kind(); !kind.isEmpty())
        words << kind;
    if (!groupLabel.isEmpty())
        words << groupLabel;
    if (line.holds("PREF"))
        words << CardDetails::tr("preferred");
    return words.join(QStringLiteral(", "));
}

// A whole date as yyyy-MM-dd, any other value as it is.
QString date(const QString &value)
{
    const QString iso = interop::isoDate(value.toUtf8());
    // An empty answer from isoDate means the value is not a whole date, so it is shown unchanged.
    return iso.isEmpty() ? value : iso;
}

QString formatted(Form form, const interop::VCardLine &line)
{
    const QString &value = line.value;
    const QStringList p = line.parts();
    switch (form) {
    case Form::parts:
        return joined(p, QStringLiteral(", "));
    case Form::list:
        return joined(line.parts(','), QStringLiteral(", "));
    case Form::name:
        return interop::personName(p);
    case Form::address:
        // ADR parts are reordered into lines: parts {"", "", "1 Main St", "Town", "", "12345",
        // "Land"} give "1 Main St", then "12345 Town", then "Land". value() yields empty for
        // missing indexes, so a short list works, and empty lines vanish.
        return joined({p.value(2), p.value(1), p.value(0), joined({p.value(5), p.value(3)}, QStringLiteral(" ")),
                       p.value(4), p.value(6)},
                      QStringLiteral("\n"));
    case Form::date:
        return date(value.trimmed());
    // text, and a photo named by its address rather than embedded, show the trimmed value.
    default:
        return value.trimmed();
    }
}

} // namespace

CardDetails::CardDetails(const QByteArray &card)
{
    const std::vector<interop::VCardLine> lines = interop::readVCardLines(card);
    // Labels are gathered in a pass of their own so they apply whatever the line order; a later
    // label for the same group replaces an earlier one.
    QHash<QByteArray, QString> groupLabels;
    for (const interop::VCardLine &line : lines)
        if (line.name == "X-ABLABEL")
            groupLabels.insert(line.group, interop::ownLabel(line.value.trimmed()));

    std::vector<std::pair<size_t, CardDetail>> found; // the kind's place, and the row
    for (const interop::VCardLine &line : lines) {
        // A line without a property name gives no row.
        if (line.name.isEmpty())
            continue;
        const size_t kind = kindOf(line.name);
        const Form form = kind == kUnknown ? Form::text : kKinds[kind].form;
        if (form == Form::hidden)
            continue;
        // A group label is looked up only for a line that has a group, so ungrouped lines never
        // pick up the label stored under an empty key.
        CardDetail row{kind == kUnknown ? QString::fromUtf8(line.name) : tr(kKinds[kind].what),
                       labelOf(line, line.group.isEmpty() ? QString() : groupLabels.value(line.group)), QString()};
        if (const std::optional<QByteArray> bytes = line.inlineData()) {
            // Only the first photo that loads is kept as the picture; a photo that fails to load,
            // or one after it, becomes a row stating its size.
            if (form == Form::photo && photo_.isNull() && photo_.loadFromData(*bytes))
                continue;
            row.value = form == Form::photo ? tr("a picture that cannot be shown, %n byte(s)", nullptr, int(bytes->size()))
                                            : tr("embedded data, %n byte(s)", nullptr, int(bytes->size()));
        } else {
            row.value = formatted(form, line);
        }
        // Rows whose value is empty after formatting, such as a NOTE of only spaces, are left out.
        if (!row.value.isEmpty())
            found.emplace_back(kind, std::move(row));
    }
    // The stable sort keeps the card's own order among rows of the same kind.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[kind, row] : found)
        rows_.push_back(std::move(row));
}
