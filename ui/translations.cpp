/*
 * Keeps the installed translators and the locale of the shown texts in one static record.
 * installTranslations removes the previous set before loading, and textLocale reports the locale
 * the last call settled on.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace ui {
namespace {

struct Installed {
    std::vector<QPointer<QTranslator>> translators;
    // Before any install call, this is English with the default locale's territory at first use.
    QLocale locale{QLocale::English, QLocale().territory()};
};

Installed &installed()
{
    static Installed instance;
    return instance;
}

// A translator of `name` for `locale` from the first folder that has one.
QTranslator *loaded(const QLocale &locale, const QString &name, const QStringList &folders)
{
    // Parented to the application object; load looks in each folder in turn for a file named from
    // name, "_" and the locale's languages.
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders)
        if (translator->load(locale, name, QStringLiteral("_"), folder))
            return translator;
    delete translator;
    return nullptr;
}

} // namespace

void installTranslations(const QLocale &locale)
{
    Installed &now = installed();
    for (const QPointer<QTranslator> &t : now.translators)
        delete t.data(); // a deleted translator removes itself
    now.translators.clear();
    now.locale = QLocale(QLocale::English, locale.territory());

    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(
        QStringLiteral("../share/zendrel/translations"));
    QTranslator *own = loaded(locale, QStringLiteral("zendrel"), {beside, QStringLiteral(":/translations")});
    // Without the program's own file, Qt's is not loaded either, and the locale stays English with
    // the given locale's territory.
    if (!own)
        return;
    QCoreApplication::installTranslator(own);
    now.translators.emplace_back(own);
    now.locale = locale;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (QTranslator *qt = loaded(locale, QStringLiteral("qtbase"), {qtFolder})) {
        QCoreApplication::installTranslator(qt);
        now.translators.emplace_back(qt);
    }
}

QLocale textLocale() { return installed().locale; }

} // namespace ui
