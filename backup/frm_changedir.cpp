#include "backup/frm_changedir.h"

#include "backup/frm_backup.h"
#include "store/appointments_class.h"
#include "ui/look.h"
#include "ui/message_boxes.h"
#include "ui/window_setup.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTreeView>

#include <algorithm>

namespace {

QPointer<frm_changedir> &openPicker()
{
    static QPointer<frm_changedir> picker;
    return picker;
}

// The volumes to choose from, the root of the file system first.
QStringList volumeRoots()
{
    const QString root = QStorageInfo::root().rootPath();
    QStringList roots{root};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

} // namespace

frm_changedir *frm_changedir::current() { return openPicker(); }

frm_changedir *frm_changedir::showFor(frm_backup *target, bool restoreMode)
{
    if (!openPicker())
        openPicker() = new frm_changedir;
    frm_changedir *picker = openPicker();
    picker->target_ = target;
    picker->File1->setVisible(restoreMode);
    picker->lbl_file->setVisible(restoreMode);
    picker->show();
    picker->raise();
    picker->activateWindow();
    return picker;
}

frm_changedir::frm_changedir() : QWidget(nullptr, Qt::Window)
{
    ui::setUpWindow(this, tr("Change Directories"));

    Frame1 = ui::placed(new QGroupBox(this), 120, 120, 4935, 4695);
    Label1 = ui::placed(new QLabel(tr("Enter or select a destination directory"), Frame1), 840, 360, 3135, 255);
    Label2 = ui::placed(new QLabel(tr("Path:"), Frame1), 240, 720, 4335, 375);
    txt_destname = ui::placed(new QLineEdit(Frame1), 240, 1080, 4215, 375);
    Label3 = ui::placed(new QLabel(tr("Directories:"), Frame1), 240, 1680, 1695, 255);
    Dir1 = ui::placed(new QTreeView(Frame1), 240, 2040, 2295, 1665);
    lbl_file = ui::placed(new QLabel(tr("Files:"), Frame1), 2760, 1680, 1695, 255);
    File1 = ui::placed(new QListView(Frame1), 2760, 2040, 2055, 1650);
    Label4 = ui::placed(new QLabel(tr("Drives:"), Frame1), 240, 3960, 1095, 255);
    Drive1 = ui::placed(new QComboBox(Frame1), 240, 4200, 1815, 315);
    cmd_ok = ui::placed(new QPushButton(tr("Ok"), Frame1), 2280, 4200, 1095, 375);
    cmd_cancel = ui::placed(new QPushButton(tr("Cancel"), Frame1), 3480, 4200, 1095, 375);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders_->setRootPath(QString());
    Dir1->setModel(folders_);
    Dir1->setHeaderHidden(true);
    for (int c = 1; c < folders_->columnCount(); ++c)
        Dir1->hideColumn(c);

    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files);
    files_->setNameFilters({QStringLiteral("*.mdb")});
    files_->setNameFilterDisables(false);
    File1->setModel(files_);

    for (const QString &root : volumeRoots())
        Drive1->addItem(QDir::toNativeSeparators(root), root);

    ui::focusOrder({Dir1, Drive1, txt_destname, cmd_ok, cmd_cancel, File1});
    Dir1->setFocus();
    // Each box and list is announced by the caption above it.
    ui::labelFor(Label2, txt_destname);
    ui::labelFor(Label3, Dir1);
    ui::labelFor(lbl_file, File1);
    ui::labelFor(Label4, Drive1);
    ui::giveKey(cmd_ok, Qt::ALT | Qt::Key_O);
    // Escape closes as the close button does: unlike Cancel, it leaves the
    // destination typed in the backup window.
    ui::closeOnEscape(this);

    resize(ui::px(5205), ui::px(5010));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The lists start at the process's current folder; no change step runs for it.
    showFolder(QDir::currentPath());
    Drive1->setCurrentIndex(Drive1->findData(QStorageInfo(folder_).rootPath()));

    connect(Drive1, &QComboBox::currentIndexChanged, this, &frm_changedir::Drive1_Change);
    connect(Dir1, &QTreeView::activated, this, [this](const QModelIndex &index) {
        setFolder(folders_->filePath(index));
    });
    // The folders above the current one load in the background; keep it in sight as they arrive.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (folder_.startsWith(loaded))
            Dir1->scrollTo(folders_->index(folder_), QAbstractItemView::PositionAtCenter);
    });
    connect(File1, &QListView::clicked, this, &frm_changedir::File1_Click);
    connect(cmd_ok, &QPushButton::clicked, this, &frm_changedir::cmd_ok_Click);
    connect(cmd_cancel, &QPushButton::clicked, this, &frm_changedir::cmd_cancel_Click);
}

bool frm_changedir::restoreMode() const { return !File1->isHidden(); }

void frm_changedir::setFolder(const QString &path)
{
    showFolder(path);
    Dir1_Change();
}

// Shows the folder with the folders above it opened, and its files. The
// hidden file list follows too, so it is current when restore mode shows it.
void frm_changedir::showFolder(const QString &path)
{
    folder_ = QDir::cleanPath(QDir(path).absolutePath());
    Dir1->setRootIndex(folders_->index(QStorageInfo(folder_).rootPath()).parent());
    const QModelIndex here = folders_->index(folder_);
    for (QModelIndex open = here; open.isValid(); open = open.parent())
        Dir1->expand(open);
    Dir1->setCurrentIndex(here);
    Dir1->scrollTo(here, QAbstractItemView::PositionAtCenter);
    File1->setRootIndex(files_->setRootPath(folder_));
}

void frm_changedir::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    if (!QStorageInfo(root).isReady() || !QFileInfo(root).isReadable()) {
        // The drive list shows the new drive; the folder list stays.
        ui::plain(this, tr("Device unavailable: %1 cannot be read. The folder list stays at %2.")
                            .arg(QDir::toNativeSeparators(root), QDir::toNativeSeparators(folder_)));
        return;
    }
    setFolder(root);
}

void frm_changedir::Dir1_Change()
{
    if (restoreMode())
        return;
    const QString name = QString::fromLatin1(store::kDatabaseFileName);
    const QString native = QDir::toNativeSeparators(folder_);
    // A root already ends in its separator.
    txt_destname->setText(QDir(folder_).isRoot() ? native + name : native + QDir::separator() + name);
}

void frm_changedir::File1_Click(const QModelIndex &index)
{
    txt_destname->setText(QDir::toNativeSeparators(files_->filePath(index)));
}

void frm_changedir::cmd_ok_Click()
{
    const QString path = txt_destname->text();
    if (path.isEmpty()) {
        ui::information(this, tr("select the Destination Path"), tr("information"));
        return;
    }
    // Nothing is written when the backup and restore window has closed.
    if (target_)
        (restoreMode() ? target_->txt_restore : target_->txt_destname)->setText(path);
    close();
}

void frm_changedir::cmd_cancel_Click()
{
    // Cancelling the pick of a restore source leaves the destination box alone.
    if (target_ && !restoreMode())
        target_->txt_destname->clear();
    close();
}
