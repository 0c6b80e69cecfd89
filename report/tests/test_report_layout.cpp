// The report's pages as laid out, in twips from the paper's corner
// (US Letter under the tests' en_US locale: 12240 x 15840).

#include "report/data_environment.h"
#include "report/namewise_rep.h"
#include "store/contact_table.h"
#include "tests/support/test_book.h"
#include "ui/translations.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

using namespace report;
using namespace store::contacts;
using testing::TestBook;

namespace {

constexpr int kMargin = 1440;
constexpr int kBlock = 1455;
constexpr int kFirstBlockTop = kMargin + 345 + 465;  // below the report and page headers
constexpr int kLaterBlockTop = kMargin + 465;        // below the page header
constexpr int kBodyBottom = 15840 - kMargin - 15;    // above the page footer

std::shared_ptr<const Layout> pagesOf(const TestBook &book)
{
    DataEnvironment1 data(book.folder());
    Namewise_rep rep(data);
    rep.Sections("Section4").Controls("Label2").caption = "05-March-2024";
    rep.Refresh();
    return rep.pages();
}

// Every item of one control on a page, top first.
std::vector<PlacedItem> named(const Layout &pages, int page, const QString &control)
{
    std::vector<PlacedItem> found;
    for (PlacedItem &item : pages.items(page)) {
        if (item.control.name == control)
            found.push_back(std::move(item));
    }
    return found;
}

// The names printed, page by page.
QList<QStringList> namesByPage(const Layout &pages)
{
    QList<QStringList> result;
    for (int p = 0; p < pages.pageCount(); ++p) {
        QStringList names;
        for (const PlacedItem &item : named(pages, p, "Text1"))
            names << item.text;
        result << names;
    }
    return result;
}

QString longWords(const QString &word, int times) { return QStringList(times, word).join(' '); }

// How a long value prints: a growing box wraps it; a box that keeps its
// size prints it smaller, or cut with "…" when even the smallest size is too big.
enum class Fit { Grows, Shrinks, Cut };

} // namespace

Q_DECLARE_METATYPE(Fit)

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    // Every caption fits its box in each language shipped: a longer
    // translation prints smaller rather than through the rule beneath.
    void captionsFitTheirBoxesInEveryLanguage_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("English") << QLocale::English;
        QTest::newRow("German") << QLocale::German;
    }
    void captionsFitTheirBoxesInEveryLanguage()
    {
        QFETCH(QLocale::Language, language);
        ui::installTranslations(QLocale(language));
        const auto english = qScopeGuard([] { ui::installTranslations(QLocale(QLocale::English)); });
        TestBook book;
        book.addNamed("ANNA");
        int captions = 0;
        for (const PlacedItem &item : pagesOf(book)->items(0)) {
            if (item.control.kind != ControlKind::Label || item.text.isEmpty())
                continue;
            ++captions;
            QVERIFY2(printedHeight(item.control, item.text) <= item.rect.height(), qPrintable(item.text));
        }
        QCOMPARE(captions, 6);
    }

    void emptyTablePrintsOnlyTheHeadings()
    {
        TestBook book;
        auto pages = pagesOf(book);
        QCOMPARE(pages->paperTwips(), QSize(12240, 15840));
        QCOMPARE(pages->pageCount(), 1);
        QStringList names;
        for (const PlacedItem &item : pages->items(0))
            names << item.control.name;
        names.sort();
        QCOMPARE(names, QStringList({"Label1", "Label2", "Label4", "Label5", "Label6", "Label7", "Line1", "Line2"}));

        const PlacedItem title = named(*pages, 0, "Label1").at(0);
        QCOMPARE(title.text, QString("Zendrel"));
        QCOMPARE(title.rect, QRect(kMargin + 1872, kMargin, 2880, 285));
        const PlacedItem date = named(*pages, 0, "Label2").at(0);
        QCOMPARE(date.text, QString("05-March-2024"));
        QCOMPARE(date.rect.topLeft(), QPoint(kMargin + 5616, kMargin));
        QCOMPARE(named(*pages, 0, "Label4").at(0).rect, QRect(kMargin, kMargin + 345, 1440, 288));
        QCOMPARE(named(*pages, 0, "Label6").at(0).text, QString("Home/ Work/ Mobile Phone"));
        QCOMPARE(named(*pages, 0, "Line1").at(0).rect, QRect(kMargin, kMargin + 345, 7776, 0));
        QCOMPARE(named(*pages, 0, "Line2").at(0).rect, QRect(kMargin, kMargin + 345 + 432, 7776, 0));
    }

    void blocksFollowTheContactListsOrder()
    {
        // The list's order: the user's locale, ignoring case; SQLite's own
        // order by bytes would put "Zoe" before "eve" and "ÉMILE" last.
        TestBook book;
        for (const char *name : {"Zoe", "eve", "ÉMILE", "ADAM"})
            book.addNamed(QString::fromUtf8(name));
        book.addNamed("BOB", "Oslo");
        book.addNamed("BOB", "Bergen");
        auto pages = pagesOf(book);
        QCOMPARE(namesByPage(*pages), QList<QStringList>({{"ADAM", "BOB", "BOB", QString::fromUtf8("ÉMILE"), "eve", "Zoe"}}));

        // One block per row, each with its own values.
        QStringList cities;
        for (const PlacedItem &city : named(*pages, 0, "Text4"))
            cities << city.text;
        QStringList bobs = cities.mid(1, 2);
        bobs.sort();
        QCOMPARE(bobs, QStringList({"Bergen", "Oslo"}));
        const auto text2 = named(*pages, 0, "Text2");
        QCOMPARE(text2.at(0).rect, QRect(kMargin + 1728, kFirstBlockTop, 2016, 288));
        QCOMPARE(text2.at(0).text, QString("A1-ADAM"));
        const auto lines = named(*pages, 0, "Line3");
        QCOMPARE(lines.size(), size_t(6));
        QCOMPARE(lines.at(5).rect, QRect(kMargin, kFirstBlockTop + 5 * kBlock + 1440, 7920, 0));
    }

    void aBlockThatDoesNotFitMovesWhole_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<int>("onFirstPage");
        // Eight plain blocks fill the first page (2250 + 8 * 1455 = 13890).
        QTest::newRow("ninth plain block") << 9 << QString("NINTH") << 8;
        // The eighth fits plain but not with a name several lines long.
        QTest::newRow("eighth block grown") << 8 << longWords("HUBERT", 20) << 7;
    }
    void aBlockThatDoesNotFitMovesWhole()
    {
        QFETCH(int, contacts);
        QFETCH(QString, lastName);
        QFETCH(int, onFirstPage);
        TestBook book;
        for (int i = 1; i < contacts; ++i)
            book.addNamed(QStringLiteral("A%1").arg(i));
        book.addNamed(lastName);
        auto pages = pagesOf(book);
        QCOMPARE(pages->pageCount(), 2);
        const auto byPage = namesByPage(*pages);
        QCOMPARE(byPage.at(0).size(), onFirstPage);
        QCOMPARE(byPage.at(1), QStringList({lastName}));
        // The page header again, and the block right under it.
        QCOMPARE(named(*pages, 1, "Label4").at(0).rect.top(), kMargin);
        QCOMPARE(named(*pages, 1, "Text1").at(0).rect.top(), kLaterBlockTop);
        QVERIFY(named(*pages, 1, "Label1").empty());
        for (int p = 0; p < 2; ++p) {
            for (const PlacedItem &item : pages->items(p))
                QVERIFY2(item.rect.bottom() <= kBodyBottom, qPrintable(item.control.name));
        }
    }

    void longValuesGrowShrinkOrAreCut_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Fit>("fit");
        QTest::newRow("name") << column::name << "Text1" << longWords("AAGE", 12) << Fit::Grows;
        // No blank to break at: the box breaks inside the word.
        QTest::newRow("e-mail") << column::email << "Text11" << "a" + QString(70, 'x') + "@mail.example" << Fit::Grows;
        QTest::newRow("web address") << column::url << "Text12" << "www." + QString(80, 'w') + ".example" << Fit::Grows;
        QTest::newRow("phone a little long") << column::homeNo << "Text8" << "+353 1 234 5678" << Fit::Shrinks;
        QTest::newRow("address a little long") << column::ad1 << "Text2" << "27 Longwordstreetname Avenue" << Fit::Shrinks;
        QTest::newRow("city far too long") << column::city << "Text4" << longWords("Llanfair", 12) << Fit::Cut;
        QTest::newRow("phone far too long") << column::homeNo << "Text8" << QString(60, '9') << Fit::Cut;
    }
    void longValuesGrowShrinkOrAreCut()
    {
        QFETCH(QString, column);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(Fit, fit);
        TestBook book;
        book.add({{column::name, "AAGE"}, {column, value}});
        book.addNamed("BERIT");
        auto pages = pagesOf(book);
        const auto boxes = named(*pages, 0, box);
        const PlacedItem &grown = boxes.at(0);
        QCOMPARE(boxes.at(1).control.points, 8.25); // a short value keeps the report font
        switch (fit) {
        case Fit::Grows:
            QCOMPARE(grown.text, value);
            QCOMPARE(grown.control.points, 8.25);
            break;
        case Fit::Shrinks:
            QCOMPARE(grown.text, value);
            QVERIFY2(grown.control.points < 8.25 && grown.control.points >= kSmallestPoints,
                     qPrintable(QString::number(grown.control.points)));
            break;
        case Fit::Cut:
            // Visibly cut, and only past the smallest size.
            QVERIFY2(grown.text.endsWith(QChar(0x2026)) && grown.text.size() > 10 &&
                         value.startsWith(grown.text.chopped(1)),
                     qPrintable(grown.text));
            QCOMPARE(grown.control.points, kSmallestPoints);
            break;
        }
        const bool grows = fit == Fit::Grows;
        const int nextTop = named(*pages, 0, "Text1").at(1).rect.top();
        const int blockHeight = nextTop - kFirstBlockTop;
        const int rule = named(*pages, 0, "Line3").at(0).rect.top();
        if (grows) {
            QVERIFY(grown.rect.height() > 288);
            QCOMPARE(blockHeight, kBlock + grown.rect.height() - boxes.at(1).rect.height());
        } else {
            QCOMPARE(grown.rect.size(), boxes.at(1).rect.size());
            QCOMPARE(blockHeight, kBlock);
        }
        // The rule stays at the foot of its block, under the grown box.
        QCOMPARE(rule, nextTop - (kBlock - 1440));
        QVERIFY(rule >= grown.rect.bottom());
        // What stands below a growing box in its column moves down with it.
        const PlacedItem url = named(*pages, 0, "Text12").at(0);
        const PlacedItem mail = named(*pages, 0, "Text11").at(0);
        QCOMPARE(url.rect.top(), mail.rect.top() + mail.rect.height());
        // The mobile number's box touches the e-mail's column but is not in it.
        QCOMPARE(named(*pages, 0, "Text10").at(0).rect.top(), kFirstBlockTop + 864);
    }
};

QTEST_MAIN(TestReportLayout)
#include "test_report_layout.moc"
