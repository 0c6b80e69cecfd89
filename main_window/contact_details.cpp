/*
 * Shows a read-only dialog of what a contact's kept card holds, and adds the list command that
 * opens it. DetailsCommand puts a Details action in the list's menu and on the view. It reads the
 * selected contact afresh and opens the dialog only when the book still holds it as shown. The
 * dialog parses the card with CardDetails and lays out the photo above an HTML table of rows.
 */
#include "main_window/contact_details.h"

#include "main_window/book_follower.h"
#include "main_window/card_details.h"
#include "main_window/contact_list_model.h"
#include "store/contact_book.h"
#include "ui/message_boxes.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A photo wider or taller than this is scaled to fit a square of this side; 640 by 480 becomes 160
// by 120.
constexpr int kPhotoSide = 160; // pixels

// Escaping comes before the newline replacement, so the inserted <br> tags stay markup while the
// card's own text cannot inject any.
QString html(const QString &text) { return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")); }

} // namespace

ContactDetails::ContactDetails(const QString &name, const std::optional<QByteArray> &card, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ContactDetails"));
    // Each dialog is made with new and kept by no one, so it deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Details of %1").arg(name));
    auto *layout = new QVBoxLayout(this);

    const std::optional<CardDetails> details = card ? std::optional<CardDetails>(CardDetails(*card)) : std::nullopt;
    if (details && !details->photo().isNull()) {
        auto *photo = new QLabel(this);
        photo->setObjectName(QStringLiteral("photo"));
        photo->setAccessibleName(tr("Photo"));
        // A large photo made smaller to fit; a small one as it is.
        const QImage &picture = details->photo();
        photo->setPixmap(QPixmap::fromImage(picture.width() > kPhotoSide || picture.height() > kPhotoSide
                                                ? picture.scaled(kPhotoSide, kPhotoSide, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)
                                                : picture));
        layout->addWidget(photo, 0, Qt::AlignLeft);
    }

    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("details"));
    text->setAccessibleName(tr("Details"));
    // Links in the text are not followed when clicked.
    text->setOpenLinks(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QString page;
    // The two messages tell apart a card with nothing beyond the boxes and a contact that has no
    // card at all.
    if (!details || details->rows().empty()) {
        page = html(card ? tr("The contact's card holds no more than its boxes show.")
                         : tr("This contact has no more than its boxes show: it was not read from a vCard."));
    } else {
        page = QStringLiteral("<table cellspacing=\"4\">");
        for (const CardDetail &row : details->rows())
            page += QStringLiteral("<tr><td><b>%1</b>%2</td><td>%3</td></tr>")
                        .arg(html(row.what), row.label.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(html(row.label)),
                             html(row.value));
        page += QStringLiteral("</table>");
    }
    text->setHtml(page);
    layout->addWidget(text);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close, like Escape, rejects the dialog, which closes and so deletes it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 480);
    // Focus on the text lets keyboard selection work at once.
    text->setFocus();
}

DetailsCommand::DetailsCommand(QTableView &view, const ContactListModel &list, store::ContactBook &book,
                               BookFollower &follower, QMenu &menu)
    : QObject(&view), view_(view), list_(list), book_(book), follower_(follower)
{
    QAction *details = menu.addAction(tr("De&tails..."));
    details->setObjectName(QStringLiteral("mnuDetails"));
    // Like Edit, only from the list, where its row is chosen.
    details->setShortcut(Qt::CTRL | Qt::Key_I);
    details->setShortcutContext(Qt::WidgetShortcut);
    // The action is added to the view so that its widget shortcut is live there, as well as in the
    // menu.
    view.addAction(details);
    connect(details, &QAction::triggered, this, &DetailsCommand::open);
}

void DetailsCommand::open()
{
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    // With no row selected the command does nothing.
    if (rows.isEmpty())
        return;
    const store::Contact shown = list_.shown(rows.first().row());
    try {
        const std::optional<store::Contact> now = book_.find(shown.id);
        if (!now || !store::holds(*now, shown))
            return follower_.showChangedElsewhere(tr("No details were shown."));
        (new ContactDetails(now->text(store::Field::name), book_.keptCard(shown.id), view_.window()))->show();
    } catch (const store::StoreError &e) {
        ui::plain(view_.window(), tr("The contact's details could not be read: %1").arg(QString::fromStdString(e.what())));
    }
}
