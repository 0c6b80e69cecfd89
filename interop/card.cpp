#include "interop/card.h"

#include <QDate>

namespace interop {
namespace {

using store::Field;


QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

QString labelled(const QString &label, const QString &kind)
{
    return kind.isEmpty() ? label : QStringLiteral("%1 (%2)").arg(label, kind);
}

class Fitter {
public:
    Fitter(const Card &card, QStringList &notes, Extras extras) : card_(card), notes_(notes), mode_(extras)
    {
        for (auto &value : contact_.values)
            value = QString();
    }

    // Sets the field when it is still empty; false when it is taken.
    bool offer(Field field, const QString &value)
    {
        auto &slot = contact_[field];
        if (!slot->isEmpty())
            return value.isEmpty();
        slot = value;
        return true;
    }

    void extra(const QString &label, const QString &value)
    {
        if (!value.isEmpty() && mode_ == Extras::intoInfo)
            extras_ << label + QStringLiteral(": ") + value;
    }

    store::Contact finish()
    {
        offer(Field::addlInfo, card_.note);
        QString info = *contact_[Field::addlInfo];
        for (const QString &line : extras_)
            info += (info.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        contact_[Field::addlInfo] = info;
        for (const QString &what : card_.leftOut)
            notes_ << QStringLiteral("%1: %2 was left out").arg(card_.where, what);
        return std::move(contact_);
    }

private:
    const Card &card_;
    QStringList &notes_;
    QStringList extras_;
    const Extras mode_;
    store::Contact contact_;
};

QString oneLine(const Address &a)
{
    return joined({a.poBox, a.extended, a.street, a.city, a.state, a.zip, a.country, a.countryCode},
                  QStringLiteral(", "));
}

void fitAddresses(const Card &card, Fitter &fitter)
{
    bool placed = false;
    for (const Address &a : card.addresses) {
        if (a.empty())
            continue;
        if (placed) {
            fitter.extra(labelled(QStringLiteral("Address"), a.kind), oneLine(a));
            continue;
        }
        placed = true;
        fitter.offer(Field::ad1, a.street);
        fitter.offer(Field::ad2, joined({a.extended, a.poBox}, QStringLiteral(", ")));
        fitter.offer(Field::city, a.city);
        fitter.offer(Field::state, a.state);
        fitter.offer(Field::zip, a.zip);
        fitter.offer(Field::countryCode, a.countryCode.isEmpty() ? a.country : a.countryCode);
        if (!a.countryCode.isEmpty() && a.country != a.countryCode)
            fitter.extra(QStringLiteral("Country"), a.country);
    }
}

void fitPhones(const Card &card, Fitter &fitter)
{
    std::vector<bool> placed(card.phones.size(), false);
    const std::pair<const char *, Field> own[] = {{"home", Field::homeNo}, {"work", Field::workNo}, {"cell", Field::mobile}};
    for (size_t i = 0; i < card.phones.size(); ++i)
        for (const auto &[kind, field] : own)
            if (card.phones[i].kind == QLatin1String(kind))
                placed[i] = fitter.offer(field, card.phones[i].number);
    for (size_t i = 0; i < card.phones.size(); ++i)
        if (!placed[i] && card.phones[i].kind.isEmpty())
            for (const auto &[kind, field] : own)
                if (!placed[i])
                    placed[i] = fitter.offer(field, card.phones[i].number);
    for (size_t i = 0; i < card.phones.size(); ++i)
        if (!placed[i])
            fitter.extra(labelled(QStringLiteral("Phone"), card.phones[i].kind), card.phones[i].number);
}

void fitList(const QStringList &values, Field field, const QString &label, Fitter &fitter)
{
    bool placed = false;
    for (const QString &v : values) {
        if (v.isEmpty())
            continue;
        if (placed)
            fitter.extra(label, v);
        else
            placed = fitter.offer(field, v);
    }
}

} // namespace

bool Address::empty() const
{
    return poBox.isEmpty() && extended.isEmpty() && street.isEmpty() && city.isEmpty() && state.isEmpty() &&
           zip.isEmpty() && country.isEmpty() && countryCode.isEmpty();
}

QString phoneKind(const QString &typeText)
{
    const QString t = typeText.toLower();
    for (const char *other : {"fax", "pager", "car", "isdn", "textphone", "tty", "video", "telex", "radio"})
        if (t.contains(QLatin1String(other)))
            return QLatin1String(other);
    if (t.contains(QLatin1String("cell")) || t.contains(QLatin1String("mobile")))
        return QStringLiteral("cell");
    if (t.contains(QLatin1String("home")))
        return QStringLiteral("home");
    if (t.contains(QLatin1String("work")) || t.contains(QLatin1String("business")))
        return QStringLiteral("work");
    return {};
}

FieldBytes::FieldBytes(const store::Contact &contact)
{
    for (size_t f = 0; f < bytes_.size(); ++f) {
        if (contact.values[f])
            bytes_[f] = contact.values[f]->toUtf8();
        fields_[f] = std::string_view(bytes_[f].constData(), size_t(bytes_[f].size()));
    }
}

store::Contact fit(const Card &card, QStringList &notes, Extras extras)
{
    Fitter fitter(card, notes, extras);
    fitter.offer(Field::name, card.name.trimmed());
    if (card.name.trimmed().isEmpty())
        notes << QStringLiteral("%1: no name was found; the contact was kept without one").arg(card.where);
    fitAddresses(card, fitter);
    fitPhones(card, fitter);
    fitList(card.emails, Field::email, QStringLiteral("E-mail"), fitter);
    fitList(card.urls, Field::url, QStringLiteral("Web site"), fitter);
    if (QDate::fromString(card.updated, Qt::ISODate).isValid())
        fitter.offer(Field::updated, card.updated);
    for (const auto &[label, value] : card.extras)
        fitter.extra(label, value);
    return fitter.finish();
}

} // namespace interop
