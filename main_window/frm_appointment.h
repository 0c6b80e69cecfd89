#pragma once
// The main window: the entry panel, the contact list, the commands and the
// two outside links.

#include "store/appointments_class.h"
#include "store/contact_listing.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStringListModel;
class QTimer;
class QTreeView;
class ContactListModel;
class frm_backup;
namespace report { class PrintCommand; }
namespace ui { class ProgressPulse; }

class frm_appointment : public QWidget {
    Q_OBJECT
public:
    static constexpr char kAddNew[] = "Add New";
    static constexpr char kHomePage[] = "zendrel.example";
    static const QString kPaymentAddress;
    static const QString kPaymentPrompt;

    explicit frm_appointment(const QString &programFolder, QWidget *parent = nullptr);
    ~frm_appointment() override;

    // The load step. False when the address book cannot be opened: the
    // message has been shown and the program ends without showing a window.
    bool load();
    // Shows the loaded window maximised, the focus in the name box.
    void showLoaded();

    store::AppointmentsClass &appointments() { return *appointments_; }
    ContactListModel *listModel() const { return list_; }
    ui::ProgressPulse *pulse() const { return pulse_; }

    // Fills the name choices from the store and puts "Add New" in the box.
    void patieName();
    void list_values();
    void load_contact(const QString &name);
    void reset_panel();
    void Edit_fun();
    void delete_fun();

    // Controls, under their designed names.
    QFrame *Frame1;
    QGroupBox *Fra_Appoint;
    QLabel *lbl_patient, *Label9, *Label10, *Label12, *Label11, *Label14, *Label15, *Label3;
    QLabel *Label4, *Label13, *Label8, *lblphone, *Label1, *lbl_date;
    QComboBox *Cmb_Patie_Name;
    QLineEdit *Ad1, *Ad2, *City, *state, *pincode, *emailid, *url;
    QLineEdit *country, *homeph, *workph, *mobile1;
    QPlainTextEdit *addlinfo;
    QDateEdit *DTP_sel_date;
    QPushButton *Cmd_Psave, *Command1, *cmdRefrsh, *cmd_report, *Backup, *Command2;
    QTreeView *LV_Appoint;
    QProgressBar *prog_save1;
    QTimer *Timer1;
    QLabel *Label5, *Image2, *Label2, *Label6;
    QMenu *mnuDel;
    QAction *mnuEdit, *mnuDelt;

    // The open backup and restore window, if any; the report's handler.
    frm_backup *backupWindow() const;
    report::PrintCommand *printCommand() const { return print_.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NameChoices {
        QStringList names;
        QString error; // empty when all names were read
    };
    static NameChoices readNameChoices(store::Connection &cn);
    struct ListRead {
        store::ContactListing rows;
        QString error; // empty when every row was read
    };
    ListRead readList();
    void showList(ListRead read);
    void showNameChoices(const NameChoices &choices);

    void createControls();
    void createEntryPanel();
    void createList();
    void createConnections();
    void applyColours();
    void setTabOrderChain();

    void Cmb_Patie_Name_Change();
    void Cmb_Patie_Name_Click();
    void Cmd_Psave_Click();
    void cmdRefrsh_Click();
    void DTP_sel_date_Change();
    void Backup_Click();
    void cmd_report_Click();
    void Label6_Click();
    void Command2_Click();
    void limitAddlinfo();
    // Loads the first row of the query into the panel; nothing when there is none.
    void loadFrom(const store::Query &query);
    void selectFirstAdded();
    // Shows a saved, changed or deleted row as a full fill would.
    void showRowChange(int64_t rowid);
    // Keeps the name choices in step after a write: a new name is offered,
    // a name no row holds any more is not.
    void updateNameChoices(const QString &gone, const QString &added);
    int selectedRow() const;
    QList<QLineEdit *> textBoxes() const;

    std::unique_ptr<store::AppointmentsClass> appointments_;
    ContactListModel *list_;
    QStringListModel *names_;
    ui::ProgressPulse *pulse_;
    QPointer<frm_backup> backupWindow_;
    std::unique_ptr<report::PrintCommand> print_;
};
