// Save, Delete and a change of the date put the list and the name choices
// right in place; the result must be exactly what a full fill of the table
// gives.
#include "main_window/tests/window_fixture.h"

#include "main_window/contact_list_model.h"
#include "main_window/name_choices.h"
#include "store/contact_book.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTableView>

namespace {

QStringList rowsOf(const ContactListModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells{QString::number(model.rowid(r))};
        for (int c = 0; c < ContactListModel::kColumns; ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// The choices' names, sorted: names that differ only in letter case stand
// together in either order.
QStringList sortedChoices(const QAbstractItemModel &choices)
{
    QStringList names;
    for (int r = 0; r < choices.rowCount(); ++r)
        names << choices.index(r, 0).data().toString();
    names.sort();
    return names;
}

} // namespace

class TestListUpdates : public QObject {
    Q_OBJECT
private slots:
    void inPlaceUpdatesEqualAFullFill()
    {
        WindowFixture f;
        const QStringList pool = {"ANNA", "anna", "Ángel", "BOB", "ÉLODIE", "elena", "O'BRIEN", "ZOE", "ADAM", "Bo b"};
        for (int i = 0; i < 40; ++i)
            f.book.addNamed(pool[i % pool.size()], QStringLiteral("City%1").arg(i % 7));
        QVERIFY(f.open());
        frm_appointment &w = f.w();
        ContactListModel &model = *w.listModel();
        QRandomGenerator random(20261212);

        for (int step = 0; step < 300; ++step) {
            const int action = int(random.bounded(10));
            if (action < 4) { // Save a new or a known name
                const QString name = random.bounded(2) ? pool[int(random.bounded(pool.size()))].toLower()
                                                       : QStringLiteral("New %1").arg(step);
                f.Cmb_Patie_Name->setEditText(name);
                f.City->setText(QStringLiteral("City%1").arg(random.bounded(9)));
                f.homeph->setText(QString::number(random.bounded(100)));
                QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
            } else if (action < 7 && model.rowCount() > 0) { // Delete a row
                f.LV_Appoint->setCurrentIndex(model.index(int(random.bounded(model.rowCount())), 0));
                f.mnuDelt->trigger();
            } else if (action < 9) { // sort by a column
                model.sortByColumn(int(random.bounded(ContactListModel::kColumns)));
            } else {
                f.DTP_sel_date->setDate(f.DTP_sel_date->date().addDays(1));
            }

            ContactListModel fresh;
            fresh.sortByColumn(model.sortColumn());
            store::ContactBook book(w.appointments().cn().database());
            store::ContactListing listing;
            listing.readAll(book);
            fresh.fill(std::move(listing));
            QCOMPARE(rowsOf(model), rowsOf(fresh));
            NameChoices freshChoices;
            freshChoices.fill(fresh);
            QCOMPARE(sortedChoices(*f.Cmb_Patie_Name->model()), sortedChoices(freshChoices));
            const QModelIndex selected = f.LV_Appoint->currentIndex();
            QCOMPARE(selected.isValid() ? selected.row() : -1, fresh.firstAddedRow());
        }
        QVERIFY(f.boxes.size() > 50); // every Delete asked
    }
};

QTEST_MAIN(TestListUpdates)
#include "test_list_updates.moc"
