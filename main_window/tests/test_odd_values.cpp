// Values the boxes cannot show whole: a Save keeps what was not edited byte
// for byte, and a box's length limit never leaves half a character.
#include "main_window/tests/window_fixture.h"

#include "store/sqlite.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// One column of the only row, as the bytes SQLite holds, in hex.
QByteArray hexOf(const QString &path, const QString &column)
{
    // A separate read-only connection is used. Reading hex() from SQL compares the stored bytes
    // exactly, whatever they are. A missing row gives "<no row>", which never equals hex digits.
    // SQLite's hex is upper case, hence toUpper on the expected side.
    store::Database db(path.toStdString(), store::Database::Mode::ReadOnly);
    store::Statement one(db, QStringLiteral("select hex(%1) from zendrel").arg(column).toStdString());
    return one.step() ? QByteArray(one.text(0).data(), qsizetype(one.text(0).size())) : QByteArray("<no row>");
}

void paste(QLineEdit *box, const QString &text)
{
    // Select all makes the paste replace the whole text. Ctrl+V goes through the box's own input
    // handling, as a user's paste would.
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestOddValues : public QObject {
    Q_OBJECT
private slots:
    void saveOfALoadedContactKeepsWhatWasNotEdited()
    {
        WindowFixture f;
        // Ten million 'r' bytes, and five million U+00E9, which is two bytes each in UTF-8, so
        // also ten million bytes, far more than the boxes show.
        const QByteArray longAddress(10'000'000, 'r');
        const QByteArray longMail = QString(5'000'000, QChar(0xE9)).toUtf8();
        {
            // The row is written with raw SQL in its own scope, so the connection is closed before
            // the window opens the book.
            store::Database db(f.book.path().toStdString(), store::Database::Mode::ReadWrite);
            store::Statement add(db, "insert into zendrel (fvq_zd_name, fvq_zd_Ad1, fvq_zd_email, fvq_zd_state, "
                                     "fvq_zd_City) values ('BOB', ?1, ?2, cast(x'C32820FF' as text), 'Oslo')");
            add.bind(1, std::string_view(longAddress.constData(), size_t(longAddress.size())));
            add.bind(2, std::string_view(longMail.constData(), size_t(longMail.size())));
            add.step();
        }
        // The single row is selected and loaded by Edit; only City is changed before Save.
        QVERIFY(f.open());
        f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(0, 0));
        f.mnuEdit->trigger();
        QCOMPARE(f.Cmb_Patie_Name->currentText(), QString("BOB"));
        f.City->setText(QStringLiteral("Bergen"));
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);

        // City must hold the edit, and every untouched column its inserted bytes unchanged.
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_City"), QByteArray("Bergen").toHex().toUpper());
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_Ad1"), longAddress.toHex().toUpper());
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_email"), longMail.toHex().toUpper());
        // The state is compared with the very hex literal it was inserted from.
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_state"), QByteArray("C32820FF"));
    }

    void aBoxLimitNeverCutsACharacterInTwo_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The emoji takes two UTF-16 units. In each row the expected value drops it whole, never
        // keeping half. In the phone row, the "9" after the emoji is dropped too.
        QTest::newRow("address at its limit") << "Ad1" << "fvq_zd_Ad1" << QString(99, 'a') + emoji << QString(99, 'a');
        QTest::newRow("phone at its limit") << "homeph" << "fvq_zd_home_no" << QString(14, '5') + emoji + "9"
                                            << QString(14, '5');
        QTest::newRow("name past its limit") << "Cmb_Patie_Name" << "fvq_zd_name" << QString(49, 'A') + emoji
                                             << QString(49, 'A');
    }
    void aBoxLimitNeverCutsACharacterInTwo()
    {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        WindowFixture f;
        QVERIFY(f.open());
        // Only the name box raises a message box about its limit. The other rows set a name,
        // "CARL", so Save stores a row, and find their box by object name.
        if (box == "Cmb_Patie_Name") {
            paste(f.Cmb_Patie_Name->lineEdit(), pasted);
            QVERIFY(!f.boxes.empty()); // told of the name's limit
            QCOMPARE(f.Cmb_Patie_Name->currentText(), stored);
        } else {
            f.Cmb_Patie_Name->setEditText(QStringLiteral("CARL"));
            paste(f.window->findChild<QLineEdit *>(box), pasted);
        }
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        // Exactly one contact was stored, and its column must hold the expected text's UTF-8
        // bytes.
        QCOMPARE(f.book.count(), 1);
        QCOMPARE(hexOf(f.book.path(), column), stored.toUtf8().toHex().toUpper());
    }

    // Values longer than a box lets a person type, as an import stores them.
    void longerValuesAreShownWholeAndTypingStaysLimited()
    {
        WindowFixture f;
        const QString note(300, 'n');
        // Written straight into the book, bypassing the boxes' typing limits.
        f.book.add({{"fvq_zd_name", "EVA"}, {"fvq_zd_work_no", "+46 8 555 012 34"}, {"fvq_zd_country_code", "Deutschland"},
                    {"fvq_zd_addl_info", note}});
        QVERIFY(f.open());
        f.LV_Appoint->setCurrentIndex(f.LV_Appoint->model()->index(0, 0));
        f.mnuEdit->trigger();
        QCOMPARE(f.workph->text(), "+46 8 555 012 34");
        QCOMPARE(f.country->text(), "Deutschland");
        QCOMPARE(f.addlinfo->toPlainText(), note);
        // Ctrl+End moves to the end; the typed "xy" must not lengthen the note.
        QTest::keyClick(f.addlinfo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(f.addlinfo, "xy"); // no longer than it was
        QCOMPARE(f.addlinfo->toPlainText(), note);
        f.City->setText(QStringLiteral("Oslo"));
        QTest::mouseClick(f.Cmd_Psave, Qt::LeftButton);
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_work_no"), QByteArray("+46 8 555 012 34").toHex().toUpper());
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_country_code"), QByteArray("Deutschland").toHex().toUpper());
        // Values longer than the limits are saved back whole.
        QCOMPARE(hexOf(f.book.path(), "fvq_zd_addl_info"), note.toUtf8().toHex().toUpper());
        // The panel is empty again: typing is held to the limits.
        QTest::keyClicks(f.workph, "+46 8 555 012 34");
        // The typed text is 16 characters; only the first 15 are kept.
        QCOMPARE(f.workph->text(), "+46 8 555 012 3");
    }
};

QTEST_MAIN(TestOddValues)
#include "test_odd_values.moc"
