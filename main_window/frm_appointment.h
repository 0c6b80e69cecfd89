#pragma once
// The main window: the entry panel, the contact list, the commands and the
// two outside links, over the contact book.

#include "main_window/help_page.h"
#include "store/appointments_class.h"

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class BookFollower;
class CompanionWindows;
class ContactCommands;
class ContactListModel;
class EntryPanel;
class NameChoices;
class frm_backup;
class frm_sync;
class SearchBox;
class UndoCommand;
class UndoSteps;
namespace exchange { class ExchangeWindow; }
namespace report { class PrintCommand; }
namespace store { class ContactBook; }
namespace ui { class ProgressPulse; }

class frm_appointment : public QWidget {
    Q_OBJECT
public:
    explicit frm_appointment(const QString &programFolder, QWidget *parent = nullptr);
    ~frm_appointment() override;

    // The load step. False when the address book cannot be opened: the
    // message has been shown and the program ends without showing a window.
    bool load();
    // Shows the loaded window maximised, the focus in the name box; what
    // need not come first starts once the window is drawn.
    void showLoaded();

    store::AppointmentsClass &appointments() { return *appointments_; }
    store::ContactBook &book() { return *book_; }
    ContactListModel *listModel() const { return list_; }
    ui::ProgressPulse *pulse() const { return pulse_; }
    frm_backup *backupWindow() const;
    exchange::ExchangeWindow *exchangeWindow() const;
    frm_sync *syncWindow() const;
    report::PrintCommand *printCommand() const;

    // Offers the names of the list's last fill and puts "Add New" in the box.
    void patieName();
    void list_values();
    void load_contact(const QString &name);
    void reset_panel();
    void Edit_fun();
    void delete_fun();
    // The import and export window with the file opened for import.
    void openImport(const QString &path);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createList();
    void createConnections();
    void createKeys();
    // The window's commands and their keys, for the help page.
    QList<HelpCommand> helpCommands() const;
    void startAfterShown();

    void Cmd_Psave_Click();

    std::unique_ptr<store::AppointmentsClass> appointments_;
    std::unique_ptr<store::ContactBook> book_;
    EntryPanel *panel_;
    ContactListModel *list_;
    NameChoices *names_;
    BookFollower *follower_ = nullptr;
    ui::ProgressPulse *pulse_;
    QFrame *Frame1;
    QSize designedFrame_;
    QProgressBar *prog_save1;
    QTableView *LV_Appoint;
    QPushButton *Cmd_Psave, *Command1, *cmdRefrsh, *cmd_report, *Backup, *Command2;
    QPushButton *cmdImport, *cmdExport, *cmdSync;
    QLabel *Label2, *Label5, *Label6, *Image2;
    QMenu *mnuDel;
    SearchBox *txtSearch;
    QPushButton *cmdUndo;
    UndoSteps *undo_ = nullptr;
    UndoCommand *undoCommand_ = nullptr;
    std::unique_ptr<ContactCommands> contacts_; // made at the load step
    std::unique_ptr<CompanionWindows> companions_; // made at the load step
};
