#include "bench/search_figures.h"

#include "bench/measuring_sticks.h"
#include "main_window/contact_list_model.h"
#include "main_window/frm_appointment.h"
#include "main_window/search_box.h"
#include "store/appointments_class.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>

namespace bench {
namespace {

// Types `text` into the search box as keystrokes come, each one's narrowing
// worked through in the box's slices with the event loop between them, as
// the window does; gives the longest slice.
double typeAndNarrow(frm_appointment &w, QLineEdit *box, const QString &text)
{
    box->setText(text);
    double longest = 0;
    while (w.listModel()->narrowing()) {
        QElapsedTimer slice;
        slice.start();
        QApplication::processEvents();
        longest = std::max(longest, slice.nsecsElapsed() / 1e9);
    }
    return longest;
}

} // namespace

void measureSearch(frm_appointment &w, Figures &figures)
{
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    // Part of a surname from the middle of the list, as a person would type it.
    const QString name = w.listModel()->shown(w.listModel()->rowCount() / 2).text(store::Field::name).toLower();
    const QString word = name.left(std::max<qsizetype>(3, name.indexOf(' ') + 4)).mid(name.indexOf(' ') + 1);
    // The searched text is made when the box gets the focus, in the box's
    // slices; the memory it takes is the model's growth meanwhile.
    ContactListModel *model = w.listModel();
    const size_t unfolded = model->memoryUsed();
    double longest = 0;
    figures.add("search: the searched text made, from the box's focus", Unit::Seconds, seconds([&] {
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
    typeAndNarrow(w, box, word.left(2));
    figures.add("search: third keystroke, narrowed and shown", Unit::Seconds,
                seconds([&] { longest = std::max(longest, typeAndNarrow(w, box, word.left(3))); }));
    figures.add("search: rows found by the third keystroke", Unit::Count, w.listModel()->rowCount());
    figures.add("search: longest wait of a keystroke or of the text's making (one slice)", Unit::Seconds, longest);
    const QString two = word.left(3) + QStringLiteral(" 1");
    figures.add("search: a second word, narrowed and shown", Unit::Seconds,
                seconds([&] { typeAndNarrow(w, box, two); }));
    figures.add("search: Escape, every row shown again", Unit::Seconds, seconds([&] { box->clear(); }));

    const store::Database &db = w.appointments().cn().database();
    int64_t found = 0;
    figures.add("SQLite: like '%x%' over the nine searched columns, first keystroke", Unit::Seconds,
                seconds([&] { found = stepLikeSearch(db, word.left(1).toStdString()); }));
    figures.add("SQLite: like '%xyz%' over the nine searched columns, third keystroke", Unit::Seconds,
                seconds([&] { found = stepLikeSearch(db, word.left(3).toStdString()); }));
    figures.add("SQLite: rows found by the third keystroke", Unit::Count, double(found));
}

} // namespace bench
