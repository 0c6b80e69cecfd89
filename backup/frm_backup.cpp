#include "backup/frm_backup.h"

#include "access/access_file.h"
#include "backup/frm_changedir.h"
#include "store/appointments_class.h"
#include "store/database_copy.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/progress_pulse.h"
#include "ui/window_setup.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <tuple>

namespace {

using PathGroup = std::tuple<QGroupBox *, QLabel *, QLabel *, QLineEdit *, QPushButton *, QPushButton *>;

// The backup and the restore group share one design: a heading, a caption, a
// path box with its Browse button and the command; the restore group's
// controls sit `shift` twips lower in their frame.
PathGroup pathGroup(QWidget *parent, const QString &title, QRect frameTwips, int shift, const QString &heading,
                    const QString &caption, const QString &command)
{
    auto *frame = ui::placed(new QGroupBox(title, parent), frameTwips.x(), frameTwips.y(), frameTwips.width(),
                         frameTwips.height());
    return {frame, ui::placed(new QLabel(heading, frame), 1200, 240 + shift, 3135, 255),
            ui::placed(new QLabel(caption, frame), 240, 480 + shift, 4335, 375),
            ui::placed(new QLineEdit(frame), 240, 840 + shift, 3735, 375),
            ui::placed(new QPushButton(frm_backup::tr("Browse"), frame), 4080, 840 + shift, 1335, 375),
            ui::placed(new QPushButton(command, frame), 2040, 1440 + shift, 1335, 375)};
}

} // namespace

frm_backup::frm_backup(store::AppointmentsClass &store, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      store_(store)
{
    ui::setUpWindow(this, tr("Backup Form"));

    Frame1 = ui::placed(new QGroupBox(this), 120, 0, 6255, 5175);

    std::tie(Frame3, Label1, Label3, txt_destname, cmd_browse_backup, cmd_backup) =
        pathGroup(Frame1, tr("Backup"), {240, 240, 5775, 1935}, 0,
                  tr("This Option Will BackUp Your DataBase"), tr("Distination DataBase"),
                  tr("BackUp Now....."));
    // The source box takes a path of any length: a picked path arrives whole.
    std::tie(Frame2, Label2, Label4, txt_restore, cmd_browse_restore, cmd_restore) =
        pathGroup(Frame1, tr("Restore"), {210, 2280, 5775, 2055}, 120,
                  tr("This Option Will Restore Your DataBase"), tr("Source DataBase"),
                  tr("Restore", "the command"));

    Command1 = ui::placed(new QPushButton(tr("Cancel"), Frame1), 2280, 4440, 1335, 375);
    prog_save = ui::placed(new QProgressBar(Frame1), 1440, 4800, 3255, 255);
    prog_save->setTextVisible(false);
    Timer = new QTimer(this);
    Timer->setInterval(600);
    Timer->start();
    pulse = new ui::ProgressPulse(prog_save, Timer, this);

    // The restore group comes first although it stands lower.
    ui::focusOrder({txt_restore, cmd_browse_restore, cmd_restore, txt_destname, cmd_browse_backup, cmd_backup, Command1});
    txt_restore->setFocus();
    // A path box is announced by the caption above it.
    ui::labelFor(Label3, txt_destname);
    ui::labelFor(Label4, txt_restore);
    // Alt copies, Ctrl chooses the file: B for the backup, R for the restore.
    ui::giveKey(cmd_backup, Qt::ALT | Qt::Key_B);
    ui::giveKey(cmd_restore, Qt::ALT | Qt::Key_R);
    ui::giveKey(cmd_browse_backup, Qt::CTRL | Qt::Key_B);
    ui::giveKey(cmd_browse_restore, Qt::CTRL | Qt::Key_R);
    ui::closeOnEscape(this);

    connect(cmd_backup, &QPushButton::clicked, this, &frm_backup::cmd_backup_Click);
    connect(cmd_restore, &QPushButton::clicked, this, &frm_backup::cmd_restore_Click);
    connect(cmd_browse_backup, &QPushButton::clicked, this, [this] { frm_changedir::showFor(this, false); });
    connect(cmd_browse_restore, &QPushButton::clicked, this, [this] { frm_changedir::showFor(this, true); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    load();
}

void frm_backup::load()
{
    resize(ui::px(6570), ui::px(5370));
    // No place of its own: the top left corner of the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
    pulse->prepare(10, 100);
}

void frm_backup::closeEvent(QCloseEvent *event)
{
    Timer->stop();
    QWidget::closeEvent(event);
}

void frm_backup::cmd_backup_Click()
{
    if (txt_destname->text().isEmpty()) {
        ui::information(this, tr("Slect destination file"), tr("information"));
        return;
    }
    try {
        store::backupDatabase(store_.cn().database(), txt_destname->text());
    } catch (const store::StoreError &e) {
        ui::plain(this, tr("%1\n\nNo backup was made. The address book and any file already at that "
                           "place are unchanged.")
                            .arg(QString::fromStdString(e.what())));
        return;
    }
    pulse->start();
    txt_destname->clear();
}

void frm_backup::cmd_restore_Click()
{
    // The picker, when open, now fills the source box; none is made for this.
    if (frm_changedir *picker = frm_changedir::current())
        picker->File1->show();
    if (txt_restore->text().isEmpty()) {
        ui::information(this, tr("Select Restore File"));
        return;
    }
    if (beforeRestore_ && !beforeRestore_())
        return;
    bool done = false;
    try {
        // An Access file's contacts are first converted into a new book.
        std::optional<QTemporaryDir> scratch;
        QString source = txt_restore->text();
        if (jet::isAccessFile(source)) {
            source = scratch.emplace().filePath(QStringLiteral("converted.mdb"));
            jet::convertToBook(txt_restore->text(), source);
        }
        // It either fails with the book as it was or replaces it whole.
        store::restoreDatabase(store_.cn().database(), source);
        done = true;
    } catch (const std::runtime_error &e) { // the store's errors and the Access file's
        emit restoreFailed();
        ui::plain(this, tr("%1\n\nNothing was restored. The address book is unchanged.")
                            .arg(QString::fromStdString(e.what())));
    }
    if (done) {
        pulse->start();
        txt_restore->clear();
        // What follows a restore never reports it as not done.
        try {
            emit restored();
        } catch (const std::runtime_error &e) {
            ui::plain(this, tr("The address book was restored, but its contacts could not be read again to show "
                               "them: %1\n\nThe restored contacts show once the book can be read.")
                                .arg(QString::fromStdString(e.what())));
        }
    }
    txt_restore->selectAll();
    txt_restore->setFocus();
}
