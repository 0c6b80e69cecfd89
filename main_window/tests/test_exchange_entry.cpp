// The main window's ways into import and export: two buttons under "Pay
// for it Now!", two entries of the list's menu and their access keys.

#include "exchange/exchange_window.h"
#include "main_window/contact_list_model.h"
#include "window_fixture.h"

#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableWidget>
#include <QtTest>

namespace {

QPushButton *button(frm_appointment &w, const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); }

// Alt and a letter as typed in the focused box: sent as an application's own
// key press, which Qt offers to the shortcuts (access keys) first.
void pressAlt(Qt::Key key, const char *letter)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, QString::fromLatin1(letter));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
}

} // namespace

class TestExchangeEntry : public QObject {
    Q_OBJECT
private slots:
    void buttonsSitUnderPayForItNowInTheFreeArea()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QPushButton *import = button(f.w(), "cmdImport"), *exportButton = button(f.w(), "cmdExport");
        QVERIFY(import && exportButton);
        QCOMPARE(import->text(), QStringLiteral("&Import..."));
        QCOMPARE(exportButton->text(), QStringLiteral("Ex&port..."));
        for (QPushButton *b : {import, exportButton}) {
            QCOMPARE(b->x(), f.Command2->x());
            QCOMPARE(b->width(), f.Command2->width());
            QVERIFY(b->y() > f.Command2->geometry().bottom());
            // Clear of every other control of the frame.
            for (QWidget *other : f.Frame1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (other != b && other->isVisible())
                    QVERIFY2(!other->geometry().intersects(b->geometry()), qPrintable(other->objectName()));
        }
        QVERIFY(exportButton->y() > import->geometry().bottom());
        // The list's menu: Edit, Delete, then the two, then the duplicates and the details.
        QStringList entries;
        for (QAction *a : f.mnuDel->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Edit", "Delete", "&Import...", "Ex&port...", "D&uplicates...", "De&tails..."}));
    }

    void importFromTheWindowRefillsTheListAndNames_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("menu") << "menu";
    }

    void importFromTheWindowRefillsTheListAndNames()
    {
        QFETCH(QString, how);
        WindowFixture f;
        f.book.addNamed("ANNA");
        QVERIFY(f.open());
        QFile file(f.book.folder() + QStringLiteral("/new.vcf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe Quinn\r\nEND:VCARD\r\n");
        file.close();
        exchange::setFileChooser([&](QWidget *, bool save, const QString &) { return save ? QString() : file.fileName(); });

        if (how == QLatin1String("button"))
            QTest::mouseClick(button(f.w(), "cmdImport"), Qt::LeftButton);
        else
            f.w().findChild<QAction *>(QStringLiteral("mnuImport"))->trigger();
        exchange::ExchangeWindow *exchangeWindow = f.w().exchangeWindow();
        QVERIFY(exchangeWindow && exchangeWindow->isVisible());
        QTest::mouseClick(exchangeWindow->findChild<QPushButton *>(QStringLiteral("cmdRunImport")), Qt::LeftButton);
        exchange::setFileChooser(nullptr);

        QCOMPARE(f.w().listModel()->rowCount(), 2);
        QCOMPARE(f.choices(), (QStringList{"ANNA", "ZOE QUINN"}));
        QVERIFY(f.boxes.empty());
    }

    // A file opened with Zendrel from the desktop: the window shows it for import.
    void aFileGivenIsOpenedForImport()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QFile file(f.book.folder() + QStringLiteral("/given.vcf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe Quinn\r\nEND:VCARD\r\n");
        file.close();
        f.w().openImport(file.fileName());
        exchange::ExchangeWindow *shown = f.w().exchangeWindow();
        QVERIFY(shown && shown->isVisible());
        QVERIFY(shown->findChild<QLabel *>(QStringLiteral("lblImportFile"))->text().contains("given.vcf"));
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cmdRunImport")), Qt::LeftButton);
        QCOMPARE(f.choices(), QStringList{"ZOE QUINN"});
    }

    void accessKeysPressTheButtons()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        // A key that one button alone has presses it (the click follows when
        // the pressed look has shown); a key two controls share would only
        // move the focus.
        pressAlt(Qt::Key_I, "i");
        QVERIFY(button(f.w(), "cmdImport")->isDown());
        pressAlt(Qt::Key_P, "p");
        QVERIFY(button(f.w(), "cmdExport")->isDown());
    }

    void exportEntriesOpenTheWindowWithoutAskingForAFile()
    {
        WindowFixture f;
        QVERIFY(f.open());
        int asked = 0;
        exchange::setFileChooser([&](QWidget *, bool, const QString &) { ++asked; return QString(); });
        QTest::mouseClick(button(f.w(), "cmdExport"), Qt::LeftButton);
        exchange::ExchangeWindow *shown = f.w().exchangeWindow();
        QVERIFY(shown && shown->isVisible());
        // The menu entry raises the same window.
        f.w().findChild<QAction *>(QStringLiteral("mnuExport"))->trigger();
        QCOMPARE(f.w().exchangeWindow(), shown);
        exchange::setFileChooser(nullptr);
        QCOMPARE(asked, 0);
    }

    // A user with no documents folder yet is offered their home folder to
    // import from, never a file named after the missing folder.
    void importOffersAFolderThatExists()
    {
        QTemporaryDir home;
        const QByteArray wasHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        WindowFixture f;
        QVERIFY(f.open());
        QString offered;
        exchange::setFileChooser([&](QWidget *, bool, const QString &suggested) {
            offered = suggested;
            return QString();
        });
        QTest::mouseClick(button(f.w(), "cmdImport"), Qt::LeftButton);
        exchange::setFileChooser(nullptr);
        qputenv("HOME", wasHome);
        QVERIFY2(QFileInfo(offered).isDir(), qPrintable(offered));
    }

    // The wheel over a column's choice scrolls the table and leaves the
    // choice as it was.
    void wheelOverTheColumnChoicesScrolls()
    {
        WindowFixture f;
        QVERIFY(f.open());
        QFile file(f.book.folder() + QStringLiteral("/wide.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringList header, values;
        for (int c = 0; c < 40; ++c)
            header << QStringLiteral("Column %1").arg(c), values << QString::number(c);
        file.write((header.join(',') + "\n" + values.join(',') + "\n").toUtf8());
        file.close();
        exchange::setFileChooser([&](QWidget *, bool, const QString &) { return file.fileName(); });
        QTest::mouseClick(button(f.w(), "cmdImport"), Qt::LeftButton);
        exchange::setFileChooser(nullptr);
        auto *table = f.w().exchangeWindow()->findChild<QTableWidget *>(QStringLiteral("tblMapping"));
        QVERIFY(table && table->isVisible());
        auto *choice = table->findChild<QComboBox *>(QStringLiteral("role0"));
        QVERIFY(choice);
        choice->setCurrentIndex(choice->count() / 2); // a choice the wheel could move either way
        const int chosen = choice->currentIndex();
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0); // laid out, with more rows than it shows
        const QPoint at = choice->rect().center();
        QWheelEvent wheel(at, choice->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as the window system sends it
        QCoreApplication::sendEvent(choice, &wheel);
        QCOMPARE(choice->currentIndex(), chosen);
        QVERIFY(table->verticalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(TestExchangeEntry)
#include "test_exchange_entry.moc"
