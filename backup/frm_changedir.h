#pragma once
// The folder picker: a drive list, a folder list and, when a backup is to be
// restored, a list of the address book files in the folder. Its OK hands the
// path to the backup and restore window that opened it.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
class frm_backup;

class frm_changedir : public QWidget {
    Q_OBJECT
public:
    // The open picker, if any: there is one at most.
    static frm_changedir *current();
    // Opens the picker for `target`, or brings the open one forward with its
    // target and mode switched. Restore mode shows the file list.
    static frm_changedir *showFor(frm_backup *target, bool restoreMode);

    // The folder list's current folder; setting it runs the folder change.
    QString folder() const { return folder_; }
    void setFolder(const QString &path);

    QGroupBox *Frame1;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txt_destname;
    QLabel *Label3;
    QTreeView *Dir1;
    QLabel *lbl_file;
    QListView *File1;
    QLabel *Label4;
    QComboBox *Drive1;
    QPushButton *cmd_ok;
    QPushButton *cmd_cancel;

private:
    frm_changedir();
    // The file list's visibility is the mode; it is read afresh each time.
    bool restoreMode() const;
    void showFolder(const QString &path);
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click(const QModelIndex &index);
    void cmd_ok_Click();
    void cmd_cancel_Click();

    QFileSystemModel *folders_;
    QFileSystemModel *files_;
    QString folder_;
    QPointer<frm_backup> target_;
};
