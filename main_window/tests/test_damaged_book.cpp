// A damaged book met by the window: the user is told, offered the rescue,
// and finds the contacts that could be read in the list afterwards.
#include "main_window/contact_list_model.h"
#include "main_window/tests/window_fixture.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QDir>
#include <QTest>

using namespace store::contacts;

namespace {

constexpr int kContacts = 2000;

void fill(const testing::TestBook &book)
{
    std::vector<testing::Fields> rows;
    for (int i = 0; i < kContacts; ++i)
        rows.push_back(testing::TestBook::named(QStringLiteral("Contact %1").arg(i, 4, 10, QChar('0'))));
    book.addMany(rows);
}

bool said(const std::vector<ui::BoxRequest> &boxes, ui::BoxKind kind, const QString &part)
{
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const ui::BoxRequest &b) { return b.kind == kind && b.text.contains(part); });
}

} // namespace

class TestDamagedBook : public QObject {
    Q_OBJECT

private slots:
    void aDamagedBookIsOfferedForRescue_data()
    {
        QTest::addColumn<bool>("rescue");
        QTest::newRow("rescued") << true;
        QTest::newRow("declined") << false;
    }

    void aDamagedBookIsOfferedForRescue()
    {
        QFETCH(bool, rescue);
        WindowFixture f;
        fill(f.book);
        testing::damagePage(f.book.path(), "zendrel", 3);
        f.answer = rescue ? QMessageBox::Yes : QMessageBox::No;
        QVERIFY(f.open());
        // The list stops at the damage and says so; then the offer comes.
        QVERIFY(said(f.boxes, ui::BoxKind::Plain, "malformed"));
        QTRY_VERIFY(said(f.boxes, ui::BoxKind::Confirmation, "is damaged"));
        QVERIFY(f.w().book().damaged() != rescue);
        const QStringList kept = QDir(f.book.folder()).entryList({"Zendrel.mdb.damaged-*"});
        QCOMPARE(kept.size(), rescue ? 1 : 0);
        if (!rescue) {
            // Nothing more is written to it: a Save says why and keeps the panel.
            f.Cmb_Patie_Name->setEditText("New One");
            f.Cmd_Psave->click();
            QVERIFY(said(f.boxes, ui::BoxKind::Plain, "nothing more is written"));
            QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("New One"));
            return;
        }
        QVERIFY(said(f.boxes, ui::BoxKind::Information, "could be read"));
        const int rows = f.w().listModel()->rowCount();
        QVERIFY2(rows > kContacts - 100 && rows < kContacts, qPrintable(QString::number(rows)));
        f.Cmb_Patie_Name->setEditText("New One");
        f.Cmd_Psave->click();
        QCOMPARE(f.w().listModel()->rowCount(), rows + 1);
    }
};

QTEST_MAIN(TestDamagedBook)
#include "test_damaged_book.moc"
