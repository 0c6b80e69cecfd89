// The windows on a German desktop: every text a window shows is German,
// Qt's own buttons too; on a desktop whose language the program lacks,
// everything, month names included, stays English.

#include "backup/frm_backup.h"
#include "backup/frm_changedir.h"
#include "exchange/exchange_window.h"
#include "exchange/mapping_table.h"
#include "main_window/tests/window_fixture.h"
#include "report/namewise_rep.h"
#include "report/print_command.h"
#include "store/contact_book.h"
#include "store/sqlite.h"
#include "sync/synchronizer.h"
#include "tests/support/test_book.h"
#include "ui/translations.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <set>

namespace {

// Texts that are the same in English and German.
const std::set<QString> kSameInBoth = {
    QStringLiteral("Zendrel"),   QStringLiteral("zendrel.example"), QStringLiteral("Name"),
    QStringLiteral("vCard 4.0"), QStringLiteral("vCard 3.0"),       QStringLiteral("CSV"),
    QStringLiteral("Format:"),
};

void addText(std::set<QString> &texts, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    // Numbers, symbols and paths are no language.
    if (!text.contains(QRegularExpression(QStringLiteral("[[:alpha:]]"))) || text.startsWith(u'/'))
        return;
    texts.insert(text);
}

void addHeaders(std::set<QString> &texts, const QAbstractItemModel *model)
{
    for (int c = 0; model && c < model->columnCount(); ++c)
        addText(texts, model->headerData(c, Qt::Horizontal).toString());
}

// Every text that the open windows show: captions, titles, headers, tool
// tips, placeholders, menus and the fixed choices of their lists.
std::set<QString> shownTexts()
{
    std::set<QString> texts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() && !qobject_cast<QMenu *>(window))
            continue;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *w : widgets) {
            addText(texts, w->windowTitle());
            addText(texts, w->toolTip());
            if (auto *l = qobject_cast<QLabel *>(w))
                addText(texts, l->text());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                addText(texts, b->text());
            if (auto *g = qobject_cast<QGroupBox *>(w))
                addText(texts, g->title());
            if (auto *e = qobject_cast<QLineEdit *>(w))
                addText(texts, e->placeholderText());
            if (auto *s = qobject_cast<QSpinBox *>(w))
                addText(texts, s->suffix());
            if (auto *m = qobject_cast<QMenu *>(w)) {
                addText(texts, m->title());
                for (QAction *a : m->actions())
                    addText(texts, a->text());
            }
            if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
                for (int i = 0; i < c->count(); ++i)
                    addText(texts, c->itemText(i));
            if (auto *v = qobject_cast<QAbstractItemView *>(w); v && !qobject_cast<QListView *>(w))
                addHeaders(texts, v->model());
        }
    }
    for (int r = int(interop::Role::ignore); r <= int(interop::Role::kindOf); ++r)
        addText(texts, exchange::MappingTable::roleName(interop::Role(r)));
    return texts;
}

// The caption as drawn: an access key's '&' is not.
QString drawn(const QString &text) { return QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// Whether `text` in `font` fits `room`, wrapped at words when `wraps`.
bool fits(const QFont &font, const QString &text, const QRect &room, bool wraps)
{
    const QFontMetrics metrics(font);
    if (wraps)
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > room.width())
                return false;
    const QRect needed =
        metrics.boundingRect(QRect(room.topLeft(), QSize(room.width(), 100000)), wraps ? Qt::TextWordWrap : 0, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The texts of the open windows' labels, buttons and group boxes that are
// cut off: wider or taller than the room their control gives them.
QStringList clippedTexts()
{
    QStringList clipped;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window))
                continue;
            bool ok = true;
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && !Qt::mightBeRichText(l->text())) {
                text = drawn(l->text());
                const int indent = l->indent() > 0 ? l->indent() : 0;
                ok = fits(l->font(), text, l->contentsRect().adjusted(l->margin() + indent, l->margin(), -l->margin(), -l->margin()),
                          l->wordWrap());
            } else if (auto *b = qobject_cast<QPushButton *>(w); b && !b->text().isEmpty()) {
                text = drawn(b->text());
                // The style's frame and margin on either side.
                ok = fits(b->font(), text, b->rect().adjusted(4, 2, -4, -2), false);
            } else if (auto *c = qobject_cast<QAbstractButton *>(w); c && !c->text().isEmpty() &&
                                                                      (qobject_cast<QCheckBox *>(w) ||
                                                                       qobject_cast<QRadioButton *>(w))) {
                text = drawn(c->text());
                ok = c->sizeHint().width() <= c->width();
            } else if (auto *g = qobject_cast<QGroupBox *>(w); g && !g->title().isEmpty()) {
                text = drawn(g->title());
                ok = QFontMetrics(g->font()).horizontalAdvance(text) + 16 <= g->width();
            }
            if (!ok)
                clipped << QStringLiteral("%1 %2: %3").arg(window->windowTitle(), w->objectName(), text);
        }
    }
    return clipped;
}

QPushButton *button(frm_appointment &w, const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); }

// Opens the main window and every other window of the program, and gives
// what they show along with the printed captions of the report.
struct AllWindows : WindowFixture {
    std::set<QString> texts;
    QStringList printed;

    AllWindows()
    {
        book.addNamed(QStringLiteral("ANNA"), QStringLiteral("Berlin"));
        if (!open())
            return;
        QTest::mouseClick(Backup, Qt::LeftButton);
        frm_changedir::showFor(w().backupWindow(), true);
        QTest::mouseClick(cmd_report, Qt::LeftButton);
        QTest::mouseClick(button(w(), "cmdExport"), Qt::LeftButton);
        QTest::mouseClick(button(w(), "cmdSync"), Qt::LeftButton);
        // The page count shows once the whole report is laid out.
        const QLabel *pageCount = w().printCommand()->preview()->findChild<QLabel *>();
        QTRY_VERIFY(!pageCount->text().contains(u'…'));
        texts = shownTexts();
        report::Namewise_rep &report = *w().printCommand()->report();
        for (const char *control : {"Label4", "Label5", "Label6", "Label7"})
            printed << report.Sections(QStringLiteral("Section2")).Controls(QLatin1String(control)).caption;
        printed << report.Sections(QStringLiteral("Section4")).Controls(QStringLiteral("Label2")).caption;
    }
    ~AllWindows()
    {
        if (frm_changedir *picker = frm_changedir::current())
            picker->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void speak(const QLocale &locale)
{
    QLocale::setDefault(locale);
    ui::installTranslations(locale);
}

} // namespace

class TestGerman : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { speak(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void everyShownTextIsGerman()
    {
        std::set<QString> english;
        QStringList englishPrinted;
        {
            AllWindows windows;
            QVERIFY(!windows.texts.empty());
            english = windows.texts;
            englishPrinted = windows.printed;
        }
        QVERIFY(english.count(QStringLiteral("Details Entry")));
        QVERIFY(english.count(QStringLiteral("DataReport1")));
        QVERIFY(english.count(QStringLiteral("Backup Form")));
        QVERIFY(english.count(QStringLiteral("Change Directories")));
        QVERIFY(english.count(QStringLiteral("Sync")));
        QVERIFY(english.count(QStringLiteral("Import and export contacts")));

        speak(QLocale(QLocale::German, QLocale::Germany));
        AllWindows windows;
        QStringList untranslated;
        for (const QString &text : windows.texts)
            if (english.count(text) && !kSameInBoth.count(text))
                untranslated << text;
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
        QVERIFY(windows.texts.count(QStringLiteral("Angaben erfassen")));
        QVERIFY(windows.texts.count(QStringLiteral("Speichern")));

        // The printed captions, and the month of the printed date.
        for (qsizetype i = 0; i < windows.printed.size(); ++i)
            QVERIFY2(windows.printed[i] != englishPrinted[i] || kSameInBoth.count(englishPrinted[i]),
                     qPrintable(windows.printed[i]));
        QVERIFY2(windows.printed.last().contains(QLocale().monthName(QDate::currentDate().month())),
                 qPrintable(windows.printed.last()));
        // The date picker names the month in German too.
        QCOMPARE(windows.DTP_sel_date->locale().language(), QLocale::German);
        // Qt's own buttons, as a message box shows them.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    }

    // Every window and the report in each language shipped: no caption is
    // cut off by its control.
    void everyTextFitsItsControl_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("English") << QLocale::English;
        QTest::newRow("German") << QLocale::German;
    }
    void everyTextFitsItsControl()
    {
        QFETCH(QLocale::Language, language);
        speak(QLocale(language));
        AllWindows windows;
        QVERIFY(windows.window);
        const QStringList clipped = clippedTexts();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
    }

    // What the store and the sync refuse reaches a message box whole, so
    // it is German on a German desktop too, not English inside German.
    void refusalsOfTheStoreAndTheSyncAreGerman()
    {
        speak(QLocale(QLocale::German, QLocale::Germany));
        const testing::TestBook file;
        store::Database db(file.path().toStdString(), store::Database::Mode::ReadWrite);
        store::ContactBook book(db);
        QString refused;
        try {
            book.rescue(file.path()); // a file of that name is there already
        } catch (const store::StoreError &e) {
            refused = QString::fromStdString(e.what());
        }
        QCOMPARE(refused, QStringLiteral("Die beschädigte Datei konnte nicht als %1 aufbewahrt werden.").arg(file.path()));
        QCOMPARE(carddav::BigChange(1, 2, 3, 40, true).text(),
                 QStringLiteral("Diese Synchronisierung würde von den 40 Kontakten hier 1 löschen und 2 überschreiben "
                                "sowie 3 Kontakte auf dem Server löschen; es wurde nichts geändert. Das Adressbuch auf "
                                "dem Server ist nicht das zuvor synchronisierte: Es wurde zurückgesetzt oder ersetzt."));
        const carddav::Result synced{1, 2, 3, 4, 5, 6, 7};
        QCOMPARE(synced.line(),
                 QStringLiteral("Hier: 1 hinzugefügt, 2 geändert, 3 gelöscht. Auf dem Server: 4 hinzugefügt, "
                                "5 geändert, 6 gelöscht. Konflikte: 7."));
    }

    // A French desktop: the program has no French, so the window is English,
    // its date picker's months too.
    void aLanguageWithoutTranslationStaysEnglish()
    {
        speak(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(ui::textLocale().language(), QLocale::English);
        WindowFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.Fra_Appoint->title(), QStringLiteral("Details Entry"));
        f.DTP_sel_date->setDate(QDate(2026, 12, 12));
        QCOMPARE(f.DTP_sel_date->text(), QStringLiteral("12-Dec-2026"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    }
};

QTEST_MAIN(TestGerman)
#include "test_german.moc"
