/*
 * Times the search box of a started window. Text is typed into its QLineEdit and the event loop is
 * run until the list model stops narrowing. Each figure records both the total time and the
 * longest single slice of that loop. The model's memory counter is read before and after the
 * searched text is made, which gives bytes per contact. The search is also run over a copy of the
 * book where every contact carries a richer vCard. SQLite's `like` over the same connection is
 * timed as a yardstick.
 */
#include "bench/search_figures.h"

#include "bench/measuring_sticks.h"
#include "bench/synthetic_book.h"
#include "interop/vcard.h"
#include "main_window/contact_list_model.h"
#include "main_window/frm_appointment.h"
#include "main_window/search_box.h"
#include "store/appointments_class.h"
#include "store/contact_book.h"
#include "store/contact_table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace bench {
namespace {

// Types `text` into the search box as keystrokes come, each one's narrowing
// worked through in the box's slices with the event loop between them, as
// the window does; gives the longest slice.
double typeAndNarrow(frm_appointment &w, QLineEdit *box, const QString &text)
{
    // Setting the whole text at once stands for the keystrokes, and the model then narrows in
    // slices for as long as `narrowing()` stays true.
    box->setText(text);
    double longest = 0;
    while (w.listModel()->narrowing()) {
        QElapsedTimer slice;
        slice.start();
        // Each pass of the loop is one slice, and its length in seconds is compared against the
        // longest so far.
        QApplication::processEvents();
        longest = std::max(longest, slice.nsecsElapsed() / 1e9);
    }
    return longest;
}

// Part of a surname from the middle of the list, as a person would type it.
QString middleWord(frm_appointment &w)
{
    // Takes the row halfway down the shown list and uses its lower-cased name.
    const QString name = w.listModel()->shown(w.listModel()->rowCount() / 2).text(store::Field::name).toLower();
    // For "abc defgh" the space is at 3, so `left(7)` gives "abc def" and `mid(4)` gives "def".
    // With no space, `indexOf` is -1, so this yields the first three letters.
    return name.left(std::max<qsizetype>(3, name.indexOf(' ') + 4)).mid(name.indexOf(' ') + 1);
}

// The book at `from` again at `to`, every contact with a kept card that
// holds its fields and more, saved as an import saves.
void makeBookWithCards(const std::string &from, const std::string &to)
{
    // Drops any file left by an earlier run, then starts `to` as a book with no contacts.
    std::filesystem::remove(to);
    makeSyntheticBook(to, 0, 0);
    std::vector<store::Contact> contacts;
    {
        store::Database db(from, store::Database::Mode::ReadOnly);
        contacts = store::ContactBook(db).all();
    }
    std::vector<QByteArray> cards;
    cards.reserve(contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        QByteArray card;
        // The card starts from the contact's own fields as vCard 3.0. The extra lines go in just
        // before END:VCARD, so they stay inside the card.
        interop::appendVCard(card, 0, interop::FieldBytes(contacts[i]).fields(), interop::VCardVersion::v3);
        // The index makes every card's extras differ; `right(4)` keeps at most four digits, so
        // contact 12345 gets the phone ending "2345".
        const QByteArray n = QByteArray::number(qulonglong(i));
        card.insert(card.lastIndexOf("END:VCARD"),
                    "EMAIL;TYPE=home:older." + n + "@mail.example\r\nTEL;TYPE=work:+44 20 7946 " + n.right(4) +
                        "\r\nADR;TYPE=work:;;" + n + " Second Street;Leeds;;LS1 4AP;United Kingdom\r\nORG:Firm " + n +
                        ";Sales\r\nNOTE:met at the fair of " + n + "\r\n");
        cards.push_back(card);
        // The id is reset to 0, so the saved contacts do not carry the ids of the source book.
        contacts[i].id = 0;
    }
    store::Database db(to, store::Database::Mode::ReadWrite);
    // `cards[i]` belongs to `contacts[i]`, which is why both vectors were filled in the same
    // order.
    store::ContactBook(db).saveAll(contacts, store::ContactBook::OnExisting::add, {}, cards);
}

} // namespace

void measureSearchOfCards(const std::string &pristine, const QString &folder, int runs, Figures &figures)
{
    // The book with cards sits beside the pristine one and is removed at the end.
    const std::string withCards = pristine + ".cards";
    makeBookWithCards(pristine, withCards);
    // The window always opens this file, so each book is copied over it before its window is made.
    const std::string working = QDir(folder).filePath(store::kDatabaseFileName).toStdString();
    for (int run = 0; run < runs; ++run)
        for (const auto &[book, kind] : {std::pair{pristine, "no kept cards"}, std::pair{withCards, "every contact with a kept card"}}) {
            std::filesystem::copy_file(book, working, std::filesystem::copy_options::overwrite_existing);
            frm_appointment w(folder);
            if (!w.load())
                throw store::StoreError(-1, "The window could not open the address book.");
            // The list is shown and its events handled before the search box is found, so the
            // window is in its started state.
            w.showLoaded();
            QApplication::processEvents();
            auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
            const QString word = middleWord(w);
            const std::string of = std::string(", ") + kind;
            ContactListModel *model = w.listModel();
            // Here the searched text is made during the first keystroke, so the baseline is read
            // just before that keystroke.
            const size_t unfolded = model->memoryUsed();
            double longest = 0;
            figures.add("search" + of + ": first keystroke at once, the searched text made meanwhile", Unit::Seconds,
                        seconds([&] { longest = typeAndNarrow(w, box, word.left(1)); }));
            figures.add("search" + of + ": longest wait of that keystroke (one slice)", Unit::Seconds, longest);
            figures.add("memory" + of + ": the searched text, as counted", Unit::BytesPerContact,
                        double(model->memoryUsed() - unfolded) / double(model->rowCount()));
            // Clearing shows every row again. The next first keystroke then finds the text already
            // made and times only the narrowing.
            box->clear();
            figures.add("search" + of + ": first keystroke, the searched text made", Unit::Seconds,
                        seconds([&] { typeAndNarrow(w, box, word.left(1)); }));
            // The three-letter narrowing is untimed and serves only for the count of rows found.
            typeAndNarrow(w, box, word.left(3));
            figures.add("search" + of + ": rows found by the third keystroke", Unit::Count, model->rowCount());
        }
    std::filesystem::remove(withCards);
}

void measureSearch(frm_appointment &w, Figures &figures)
{
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    const QString word = middleWord(w);
    // The searched text is made when the box gets the focus, in the box's
    // slices; the memory it takes is the model's growth meanwhile.
    ContactListModel *model = w.listModel();
    // Taking the baseline before folding means the growth counts only the searched text.
    const size_t unfolded = model->memoryUsed();
    double longest = 0;
    figures.add("search: the searched text made, from the box's focus", Unit::Seconds, seconds([&] {
                    // Folds for one slice of the box's length and repeats while `foldFor` returns
                    // true, handling events between slices as the box does.
                    while (model->foldFor(std::chrono::milliseconds(SearchBox::kSliceMs))) {
                        QElapsedTimer slice;
                        slice.start();
                        QApplication::processEvents();
                        longest = std::max(longest, slice.nsecsElapsed() / 1e9);
                    }
                }));
    figures.add("memory: the searched text, as counted", Unit::BytesPerContact,
                double(model->memoryUsed() - unfolded) / double(model->rowCount()));
    figures.add("search: first keystroke, narrowed and shown", Unit::Seconds,
                seconds([&] { longest = typeAndNarrow(w, box, word.left(1)); }));
    // The second keystroke is untimed, so the next figure holds only the third.
    typeAndNarrow(w, box, word.left(2));
    figures.add("search: third keystroke, narrowed and shown", Unit::Seconds,
                seconds([&] { longest = std::max(longest, typeAndNarrow(w, box, word.left(3))); }));
    figures.add("search: rows found by the third keystroke", Unit::Count, w.listModel()->rowCount());
    figures.add("search: longest wait of a keystroke or of the text's making (one slice)", Unit::Seconds, longest);
    // Appends a second word, " 1", after the three letters, so the narrowing has two words to
    // match.
    const QString two = word.left(3) + QStringLiteral(" 1");
    figures.add("search: a second word, narrowed and shown", Unit::Seconds,
                seconds([&] { typeAndNarrow(w, box, two); }));
    figures.add("search: Escape, every row shown again", Unit::Seconds, seconds([&] { box->clear(); }));

    // Uses the window's own connection, so SQLite reads the same file state.
    const store::Database &db = w.appointments().cn().database();
    int64_t found = 0;
    // Runs SQLite's own search as a yardstick. `found` is overwritten by the second run, so the
    // count reported is the third keystroke's.
    figures.add("SQLite: like '%x%' over the nine searched columns, first keystroke", Unit::Seconds,
                seconds([&] { found = stepLikeSearch(db, word.left(1).toStdString()); }));
    figures.add("SQLite: like '%xyz%' over the nine searched columns, third keystroke", Unit::Seconds,
                seconds([&] { found = stepLikeSearch(db, word.left(3).toStdString()); }));
    figures.add("SQLite: rows found by the third keystroke", Unit::Count, double(found));
}

} // namespace bench
