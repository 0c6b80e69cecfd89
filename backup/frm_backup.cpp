#include "frm_backup.h"

#include "appointments_class.h"
#include "database_copy.h"
#include "frm_changedir.h"
#include "look.h"
#include "message_boxes.h"
#include "placed.h"
#include "progress_pulse.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

frm_backup::frm_backup(store::AppointmentsClass &store, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      store_(store)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Backup Form"));
    setWindowIcon(ui::programIcon());
    setFont(ui::sansSerif());

    Frame1 = placed(new QGroupBox(this), 120, 0, 6255, 5175);

    Frame3 = placed(new QGroupBox(QStringLiteral("Backup"), Frame1), 240, 240, 5775, 1935);
    Label1 = placed(new QLabel(QStringLiteral("This Option Will BackUp Your DataBase"), Frame3), 1200, 240, 3135, 255);
    Label3 = placed(new QLabel(QStringLiteral("Distination DataBase"), Frame3), 240, 480, 4335, 375);
    txt_destname = placed(new QLineEdit(Frame3), 240, 840, 3735, 375);
    cmd_browse_backup = placed(new QPushButton(QStringLiteral("Browse"), Frame3), 4080, 840, 1335, 375);
    cmd_backup = placed(new QPushButton(QStringLiteral("BackUp Now....."), Frame3), 2040, 1440, 1335, 375);

    Frame2 = placed(new QGroupBox(QStringLiteral("Restore"), Frame1), 210, 2280, 5775, 2055);
    Label2 = placed(new QLabel(QStringLiteral("This Option Will Restore Your DataBase"), Frame2), 1200, 360, 3135, 255);
    Label4 = placed(new QLabel(QStringLiteral("Source DataBase"), Frame2), 240, 600, 4335, 375);
    // Any length: a path picked in the picker arrives whole.
    txt_restore = placed(new QLineEdit(Frame2), 240, 960, 3735, 375);
    cmd_browse_restore = placed(new QPushButton(QStringLiteral("Browse"), Frame2), 4080, 960, 1335, 375);
    cmd_restore = placed(new QPushButton(QStringLiteral("Restore"), Frame2), 2040, 1560, 1335, 375);

    Command1 = placed(new QPushButton(QStringLiteral("Cancel"), Frame1), 2280, 4440, 1335, 375);
    prog_save = placed(new QProgressBar(Frame1), 1440, 4800, 3255, 255);
    prog_save->setTextVisible(false);
    Timer = new QTimer(this);
    Timer->setInterval(600);
    Timer->start();
    pulse = new ui::ProgressPulse(prog_save, Timer, this);

    // The restore group comes first although it stands lower.
    setTabOrder(txt_restore, cmd_browse_restore);
    setTabOrder(cmd_browse_restore, cmd_restore);
    setTabOrder(cmd_restore, txt_destname);
    setTabOrder(txt_destname, cmd_browse_backup);
    setTabOrder(cmd_browse_backup, cmd_backup);
    setTabOrder(cmd_backup, Command1);
    txt_restore->setFocus();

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
        ui::information(this, QStringLiteral("Slect destination file"), QStringLiteral("information"));
        return;
    }
    try {
        store::backupDatabase(store_.cn().database(), txt_destname->text());
    } catch (const store::StoreError &e) {
        ui::plain(this, QStringLiteral("%1\n\nNo backup was made. The address book and any file already at that "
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
        ui::information(this, QStringLiteral("Select Restore File"));
        return;
    }
    try {
        store::restoreDatabase(store_.cn().database(), txt_restore->text());
        pulse->start();
        txt_restore->clear();
        emit restored();
    } catch (const store::StoreError &e) {
        ui::plain(this, QStringLiteral("%1\n\nNothing was restored. The address book is unchanged.")
                            .arg(QString::fromStdString(e.what())));
    }
    txt_restore->selectAll();
    txt_restore->setFocus();
}
