#pragma once
// The backup and restore window: copies the address book out to a file of
// the user's choice and puts a chosen backup back in.

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace store { class AppointmentsClass; }
namespace ui { class ProgressPulse; }

class frm_backup : public QWidget {
    Q_OBJECT
public:
    // The store must outlive the window; the window deletes itself on close.
    explicit frm_backup(store::AppointmentsClass &store, QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QGroupBox *Frame3;
    QLabel *Label1;
    QLabel *Label3;
    QLineEdit *txt_destname;
    QPushButton *cmd_browse_backup;
    QPushButton *cmd_backup;
    QGroupBox *Frame2;
    QLabel *Label2;
    QLabel *Label4;
    QLineEdit *txt_restore;
    QPushButton *cmd_browse_restore;
    QPushButton *cmd_restore;
    QPushButton *Command1;
    QProgressBar *prog_save;
    QTimer *Timer;
    ui::ProgressPulse *pulse;

    // Runs before each restore: false leaves the address book as it is.
    void setBeforeRestore(std::function<bool()> before) { beforeRestore_ = std::move(before); }

signals:
    // The address book's contents were replaced: whatever shows them must read them again.
    void restored();
    // A restore failed: the address book is as it was.
    void restoreFailed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void cmd_backup_Click();
    void cmd_restore_Click();

    store::AppointmentsClass &store_;
    std::function<bool()> beforeRestore_;
};
