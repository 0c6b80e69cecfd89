// A window that grows: the contact list takes the room beyond the designed
// layout and every other control keeps its place; the list's column widths
// and sort column come back in the next window.

#include "main_window/contact_list_model.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QtTest>

namespace {

// Where each control of the window stands, but the list, its frame and the
// progress bar beneath it, in the window's coordinates.
QMap<QString, QRect> placesOfTheOthers(const WindowFixture &f)
{
    // Keys join the object name and the pointer in hex, so controls that share a name or have none
    // stay apart. Rectangles are mapped to the window, so a control whose parent moved also shows
    // as moved. The list's descendants, such as its header and scroll bars, are skipped because
    // they move with it.
    QMap<QString, QRect> places;
    for (QWidget *w : f.window->findChildren<QWidget *>()) {
        if (w == f.Frame1 || w == f.prog_save1 || w == f.LV_Appoint || f.LV_Appoint->isAncestorOf(w) || w->isWindow())
            continue;
        places[w->objectName() + '@' + QString::number(quintptr(w), 16)] =
            QRect(w->mapTo(f.window.get(), QPoint(0, 0)), w->size());
    }
    return places;
}

// showNormal leaves any maximized state first. QTRY_COMPARE waits for the window system, and the
// expected size is clamped to the minimum, so 600 x 400 ends as 792 x 573.
void showAt(frm_appointment &w, QSize size)
{
    w.showNormal();
    w.resize(size);
    QTRY_COMPARE(w.size(), size.expandedTo(w.minimumSize()));
}

} // namespace

class TestWindowSize : public QObject {
    Q_OBJECT
private slots:
    // The rows follow list width = max(769, window width - 32) and list height = max(185, window
    // height - 416). For example, 1200 wide gives 1168 and 900 tall gives 484, while 600 x 400
    // keeps the designed 769 x 185.
    void listFollowsTheWindowsEdges_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("list");
        // Designed: the list 769 x 185 pixels, its frame 785 x 601 at 8, 0.
        QTest::newRow("designed") << QSize(792, 573) << QSize(769, 185);
        QTest::newRow("smaller than designed") << QSize(600, 400) << QSize(769, 185);
        QTest::newRow("wider") << QSize(1200, 573) << QSize(1168, 185);
        QTest::newRow("taller") << QSize(792, 900) << QSize(769, 484);
        QTest::newRow("both") << QSize(1600, 1000) << QSize(1568, 584);
    }
    void listFollowsTheWindowsEdges()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, list);
        WindowFixture f;
        QStringList names;
        // Sixty contacts give more rows than the list can show, so a taller list visibly shows
        // more of them.
        for (int i = 0; i < 60; ++i)
            names << QStringLiteral("PERSON %1").arg(i, 2, 10, QChar('0'));
        f.book.addNamed(names);
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        // The minimum size is the designed size, which is why smaller sizes are clamped.
        QCOMPARE(w.minimumSize(), QSize(792, 573));
        showAt(w, QSize(792, 573));
        const QMap<QString, QRect> before = placesOfTheOthers(f);
        const QRect bar = f.prog_save1->geometry();
        // The space between the list's bottom and the bar's top at the designed size. It must stay
        // the same when the list grows.
        const int gap = bar.y() - f.LV_Appoint->geometry().bottom();
        // The row under the viewport's bottom-left corner is the last one visible. It is compared
        // later to prove more than ten extra rows come into view.
        const int rowsBefore = f.LV_Appoint->indexAt(f.LV_Appoint->viewport()->rect().bottomLeft()).row();

        showAt(w, window);
        // The list's top-left corner never moves, whatever the size; only its right and bottom
        // edges follow the window.
        QCOMPARE(f.LV_Appoint->pos(), QPoint(8, 384));
        QCOMPARE(f.LV_Appoint->size(), list);
        if (list.width() > 769) // grown: the list's right edge keeps to the window's
            QCOMPARE(f.LV_Appoint->mapTo(&w, QPoint(f.LV_Appoint->width(), 0)).x(), w.width() - 16);
        if (list.height() > 185) { // and its bottom edge, the progress bar under it
            QCOMPARE(f.Frame1->geometry().bottom(), w.height() - 1);
            QCOMPARE(f.prog_save1->y() - f.LV_Appoint->geometry().bottom(), gap);
            QVERIFY(f.prog_save1->geometry().bottom() < f.Frame1->height());
            const int rowsAfter = f.LV_Appoint->indexAt(f.LV_Appoint->viewport()->rect().bottomLeft()).row();
            QVERIFY2(rowsAfter > rowsBefore + 10, qPrintable(QStringLiteral("%1 %2").arg(rowsBefore).arg(rowsAfter)));
        }
        // The bar only moves down with the list; its x position and size are unchanged.
        QCOMPARE(f.prog_save1->x(), bar.x());
        QCOMPARE(f.prog_save1->size(), bar.size());
        QCOMPARE(placesOfTheOthers(f), before);

        // Back to the designed size: everything as designed again.
        showAt(w, QSize(792, 573));
        QCOMPARE(f.LV_Appoint->size(), QSize(769, 185));
        QCOMPARE(f.prog_save1->geometry(), bar);
    }

    void listLookComesBackInTheNextWindow_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QList<int>>("widths"); // column 3's width and column 1's
        QTest::addColumn<QString>("first");     // the first name listed
        QTest::newRow("as left") << QString() << QList<int>{222, 40} << "CAL";
        QTest::newRow("none kept") << "[list]\n" << QList<int>{0, 0} << "ANN";
        QTest::newRow("damaged") << "[list]\ncolumnWidths=1, x, 3\nsortColumn=99\n" << QList<int>{0, 0} << "ANN";
    }
    void listLookComesBackInTheNextWindow()
    {
        QFETCH(QString, settings);
        QFETCH(QList<int>, widths);
        QFETCH(QString, first);
        WindowFixture f;
        f.book.addNamed("ANN", "Zagreb");
        f.book.addNamed("BO", "Madrid");
        f.book.addNamed("CAL", "Accra");
        QVERIFY(f.open());
        QHeaderView *header = f.LV_Appoint->horizontalHeader();
        const int designed3 = header->sectionSize(3), designed1 = header->sectionSize(1);
        header->resizeSection(3, 222);
        header->resizeSection(1, 40);
        // City is the last column of the model.
        const int cityColumn = ContactListModel::kColumns - 1;
        QCOMPARE(f.LV_Appoint->model()->headerData(cityColumn, Qt::Horizontal).toString(), QString("City"));
        // Clicks 5 pixels into the City header section, as a user would to sort.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(cityColumn) + 5, header->height() / 2));
        QCOMPARE(f.w().listModel()->sortColumn(), cityColumn);
        f.w().close();
        if (!settings.isNull()) {
            // This is the file that closing the first window wrote under the fixture's temporary
            // settings folder, so it must exist before it is overwritten.
            QFile file(QDir(f.settings.path()).filePath("Zendrel/Zendrel.conf"));
            QVERIFY(file.exists());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(settings.toUtf8());
        }

        QVERIFY(f.open());
        header = f.LV_Appoint->horizontalHeader();
        // A width of 0 in the data stands for the width the window had before it was resized.
        QCOMPARE(header->sectionSize(3), widths[0] ? widths[0] : designed3);
        QCOMPARE(header->sectionSize(1), widths[1] ? widths[1] : designed1);
        QCOMPARE(f.LV_Appoint->model()->index(0, 1).data().toString(), first);
    }
};

// QTEST_MAIN creates the QApplication that these widget tests need before any test runs.
QTEST_MAIN(TestWindowSize)
#include "test_window_size.moc"
