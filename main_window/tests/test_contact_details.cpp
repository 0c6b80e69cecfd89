// The Details view: the rows a kept card reads as, and the view opened from
// the list's pop-up menu and by its key over a book with imported cards.

#include "main_window/tests/window_fixture.h"

#include "interop/book_io.h"
#include "interop/vcard.h"
#include "main_window/card_details.h"
#include "main_window/contact_details.h"
#include "store/contact_book.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>

namespace {

using Rows = std::vector<CardDetail>;

// Wraps property lines in a version 3.0 card named Ann Lee; each line passed must end with CRLF.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nUID:u-1\r\n" + lines + "END:VCARD\r\n";
}

// A picture of `size`, as base64 PNG.
QByteArray pngBase64(QSize size)
{
    // A one-colour picture of that size, encoded as PNG in memory and then base64.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data().toBase64();
}

// One line per row, "what (label): value", so a failed compare shows readable text.
QString toString(const Rows &rows)
{
    QStringList out;
    for (const CardDetail &r : rows)
        out << QStringLiteral("%1 (%2): %3").arg(r.what, r.label, r.value);
    return out.join(u'\n');
}

} // namespace

class TestContactDetails : public QObject {
    Q_OBJECT
private slots:
    void cardRows_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<Rows>("rows");
        // The card's own frame lines and the bookkeeping properties give no row.
        QTest::newRow("frame and name box left out") << QByteArray("REV:2023-05-01T10:00:00Z\r\nPRODID:x\r\n") << Rows{};
        // Kinds and PREF become labels, a group's X-ABLabel in its wrapped form labels the group's
        // phone, voice and internet add nothing, and a tel: prefix stays in the value.
        QTest::newRow("kinds, preference, group labels")
            << QByteArray("TEL;TYPE=CELL,PREF:+49 170 1\r\n"
                          "item1.TEL:+49 30 6\r\nitem1.X-ABLabel:_$!<Assistant>!$_\r\n"
                          "TEL;TYPE=\"voice,work\";PREF=1:tel:+46-8-1\r\n"
                          "EMAIL;TYPE=INTERNET,WORK:ann@work.example\r\n")
            << Rows{{"Phone", "cell, preferred", "+49 170 1"},
                    {"Phone", "assistant", "+49 30 6"},
                    {"Phone", "work, preferred", "tel:+46-8-1"},
                    {"E-mail", "work", "ann@work.example"}};
        // Version 2.1 types given without TYPE= are read as kinds, and quoted-printable UTF-8 is
        // decoded.
        QTest::newRow("2.1 bare types and quoted-printable")
            << QByteArray("TEL;HOME;FAX:555\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe\r\n")
            << Rows{{"Phone", "home, fax", "555"}, {"Notes", "", "Grüße"}};
        // Address parts are shown street first, then extended part, post box, postal code with
        // city, region and country, skipping empty parts; a plain group label is kept as written.
        QTest::newRow("address lines, a label of its own group")
            << QByteArray("item2.ADR:PO 7;Flat 2;Beach Road 1;Sylt;SH;25980;Germany\r\nitem2.X-ABLabel:Holiday\r\n"
                          "ADR;TYPE=WORK:;;;Potsdam;;;\r\n")
            << Rows{{"Address", "Holiday", "Beach Road 1\nFlat 2\nPO 7\n25980 Sylt\nSH\nGermany"},
                    {"Address", "work", "Potsdam"}};
        // Rows follow a fixed order of kinds, then unknown properties by name; N is put in reading
        // order, escapes are undone, an eight-digit birthday gains dashes and the empty TITLE
        // gives no row.
        QTest::newRow("kinds in their order, others by name last")
            << QByteArray("X-FOO;TYPE=bar:our own\r\nNOTE:Met at the fair\\, 2019.\\nLikes tea.\r\n"
                          "CATEGORIES:Friends,Work\r\nORG:Example GmbH;Research\r\nBDAY:19750203\r\n"
                          "ANNIVERSARY:--0616\r\nN:Lee;Ann;Marie;Dr.;\r\nURL:https://ann.example\r\nTITLE:\r\n")
            << Rows{{"Name", "", "Dr. Ann Marie Lee"},
                    {"Web site", "", "https://ann.example"},
                    {"Birthday", "", "1975-02-03"},
                    {"Anniversary", "", "--0616"},
                    {"Organisation", "", "Example GmbH, Research"},
                    {"Groups", "", "Friends, Work"},
                    {"Notes", "", "Met at the fair, 2019.\nLikes tea."},
                    {"X-FOO", "bar", "our own"}};
        // Backslash-escaped semicolons and commas do not split a value into parts.
        QTest::newRow("escaped separators stay inside their part")
            << QByteArray("ORG:Smith\\; Sons;Sales\r\nADR;TYPE=HOME:;;Main St 1\\; back door;Oslo;;;\r\n"
                          "CATEGORIES:Friends\\, old,Work\r\n")
            << Rows{{"Address", "home", "Main St 1; back door\nOslo"},
                    {"Organisation", "", "Smith; Sons, Sales"},
                    {"Groups", "", "Friends, old, Work"}};
        // A photo given as a link shows the link; undecodable or non-picture embedded data shows
        // its decoded size in bytes.
        QTest::newRow("photos that are no picture, other embedded data")
            << QByteArray("PHOTO;VALUE=uri:https://example.org/ann.jpg\r\nPHOTO;ENCODING=b;TYPE=JPEG:AAEC\r\n"
                          "KEY;ENCODING=b:AAECAw==\r\n")
            << Rows{{"Photo", "", "https://example.org/ann.jpg"},
                    {"Photo", "jpeg", "a picture that cannot be shown, 3 byte(s)"},
                    {"KEY", "", "embedded data, 4 byte(s)"}};
    }

    void cardRows()
    {
        QFETCH(QByteArray, lines);
        QFETCH(Rows, rows);
        // No case here embeds a picture, so every one leaves the photo empty.
        const CardDetails details(card(lines));
        QCOMPARE(toString(details.rows()), toString(rows));
        QVERIFY(details.photo().isNull());
    }

    // The first embedded photo that is a picture is shown as one, in either
    // version's way of embedding it; a second one is a row.
    void embeddedPhotoIsAPicture()
    {
        // The first line embeds the picture the 3.0 way with an encoding parameter, the second as
        // a data: URI.
        for (const QByteArray &line : {"PHOTO;ENCODING=b;TYPE=PNG:" + pngBase64({7, 5}),
                                       "PHOTO:data:image/png;base64," + pngBase64({7, 5})}) {
            const CardDetails details(card(line + "\r\nPHOTO;ENCODING=b:" + pngBase64({2, 2}) + "\r\n"));
            QCOMPARE(details.photo().size(), QSize(7, 5));
            // The only row is the second photo, left as a row since only the first picture is
            // shown.
            QCOMPARE(details.rows().size(), size_t(1));
            QCOMPARE(details.rows()[0].what, QString("Photo"));
        }
    }

    // Imported cards, opened from the pop-up menu and by Ctrl+I; Escape closes.
    void theViewShowsTheKeptCard()
    {
        WindowFixture f;
        f.book.addNamed("CARL");
        QVERIFY(f.open());
        // Key clicks reach the list only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QFile rich(QStringLiteral(ZENDREL_INTEROP_DATA "/rich.vcf"));
        QVERIFY(rich.open(QIODevice::ReadOnly));
        // A second card, with a work phone and a picture, under another name so it becomes another
        // contact.
        const QByteArray withPhoto = card("TEL;TYPE=WORK:+47 22 1\r\nPHOTO;ENCODING=b;TYPE=PNG:" + pngBase64({40, 30}) +
                                          "\r\n").replace("Ann Lee", "Dag Dahl");
        // Both the sample file's cards and this one are imported into the open window's book,
        // changing existing contacts of the same name.
        interop::importContacts(f.w().book(), interop::readVCards(rich.readAll() + withPhoto),
                                store::ContactBook::OnExisting::change);

        // Selects the row showing `name` in column 1 and opens its details, by the Menu key and
        // the T item of the pop-up menu or by Ctrl+I; null when any step cannot be done, so the
        // caller's QVERIFY fails.
        const auto open = [&](const QString &name, bool byMenu) -> ContactDetails * {
            const QAbstractItemModel *model = f.LV_Appoint->model();
            // Exact match, at most one hit.
            const QModelIndexList found = model->match(model->index(0, 1), Qt::DisplayRole, name, 1, Qt::MatchExactly);
            if (found.isEmpty())
                return nullptr;
            f.LV_Appoint->setCurrentIndex(found.first());
            // The window is activated again each time, since a closed details view may have taken
            // the activation.
            f.w().activateWindow();
            if (!QTest::qWaitForWindowActive(f.window.get()))
                return nullptr;
            f.LV_Appoint->setFocus();
            if (byMenu) {
                QTest::keyClick(f.LV_Appoint, Qt::Key_Menu);
                if (!f.mnuDel->isVisible())
                    return nullptr;
                QTest::keyClick(f.mnuDel, Qt::Key_T);
            } else {
                QTest::keyClick(f.LV_Appoint, Qt::Key_I, Qt::ControlModifier);
            }
            // The details view is looked up as a child of the main window.
            return f.w().findChild<ContactDetails *>();
        };
        const auto text = [](ContactDetails *d) { return d->findChild<QTextBrowser *>("details")->toPlainText(); };

        QPointer<ContactDetails> ann = open("ANN LEE", true);
        QVERIFY(ann);
        QCOMPARE(ann->windowTitle(), QString("Details of ANN LEE"));
        const QString annText = text(ann);
        // Texts of the sample card's rows, including its photo, which is no picture.
        for (const char *shown : {"Phone (work)", "+49 30 4444444", "Phone (assistant)", "+49 30 6666666",
                                  "E-mail (work)", "ann.lee@work.example", "ann.private@example.net",
                                  "Address (Holiday)", "Birthday", "1980-04-15", "Example GmbH, Research",
                                  "Friends, Work", "X-SOCIALPROFILE (twitter)", "a picture that cannot be shown"})
            QVERIFY2(annText.contains(QLatin1String(shown)), shown);
        // Without a picture there is no photo label at all.
        QVERIFY(!ann->findChild<QLabel *>("photo"));
        QTest::keyClick(ann, Qt::Key_Escape);
        // QPointer turns null only once the view is deleted, so QTRY polls the event loop until
        // then.
        QTRY_VERIFY(!ann);

        QPointer<ContactDetails> dag = open("DAG DAHL", false);
        QVERIFY(dag);
        QVERIFY(text(dag).contains("+47 22 1"));
        const QLabel *photo = dag->findChild<QLabel *>("photo");
        QVERIFY(photo);
        // The photo is shown at the picture's own 40 by 30 size.
        QCOMPARE(photo->pixmap().size(), QSize(40, 30));
        dag->close();
        QTRY_VERIFY(!dag);

        QPointer<ContactDetails> carl = open("CARL", false);
        QVERIFY(carl);
        // A contact added without a card gets this single sentence.
        QCOMPARE(text(carl), QString("This contact has no more than its boxes show: it was not read from a vCard."));
    }
};

QTEST_MAIN(TestContactDetails)
#include "test_contact_details.moc"
