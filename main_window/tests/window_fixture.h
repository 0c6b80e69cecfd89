/*
 * Builds the main window over a temporary address book for the tests and looks up its controls by
 * object name into typed pointers. Every message box the window asks is recorded in order and
 * answered with the fixture's current answer, and launched URLs are recorded instead of opened.
 * The fixture must outlive its window: the window is destroyed before the answerer and launcher
 * are reset. open can be called again to get a fresh window over the same book and settings.
 */
#pragma once
// A main window over a real address book in a temporary folder, with every
// message box answered and recorded, and the browser replaced. Its controls
// are reached by their object names.

#include "main_window/frm_appointment.h"
#include "ui/launcher.h"
#include "ui/message_boxes.h"
#include "tests/support/test_book.h"
#include "tests/support/window_controls.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTableView>
#include <QUrl>
#include <QtDebug>

#include <memory>
#include <vector>

// The main window's controls under their designed names.
struct WindowControls {
    // Each pointer stays null until findIn finds a control under the same name.
    QFrame *Frame1 = nullptr;
    QGroupBox *Fra_Appoint = nullptr;
    QComboBox *Cmb_Patie_Name = nullptr;
    QLineEdit *Ad1 = nullptr, *Ad2 = nullptr, *City = nullptr, *state = nullptr, *pincode = nullptr;
    QLineEdit *emailid = nullptr, *url = nullptr, *country = nullptr, *homeph = nullptr, *workph = nullptr;
    QLineEdit *mobile1 = nullptr;
    QPlainTextEdit *addlinfo = nullptr;
    QDateEdit *DTP_sel_date = nullptr;
    QPushButton *Cmd_Psave = nullptr, *Command1 = nullptr, *cmdRefrsh = nullptr, *cmd_report = nullptr;
    QPushButton *Backup = nullptr, *Command2 = nullptr;
    QTableView *LV_Appoint = nullptr;
    QProgressBar *prog_save1 = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *lbl_patient = nullptr, *lblphone = nullptr, *lbl_date = nullptr;
    QLabel *Label2 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Image2 = nullptr;
    QMenu *mnuDel = nullptr;
    QAction *mnuEdit = nullptr, *mnuDelt = nullptr;

    // The name box's choices, sorted.
    QStringList choices() const
    {
        // Sorted, so the tests need not depend on the order the box lists them in.
        QStringList names;
        for (int i = 0; i < Cmb_Patie_Name->count(); ++i)
            names << Cmb_Patie_Name->itemText(i);
        names.sort();
        return names;
    }

    // Empty when every control was found once under its name.
    QString findIn(const QObject &window)
    {
        // The finder collects a problem for each name that it does not find exactly once, and
        // findIn returns them as text.
        testing::ControlFinder finder(window);
        ZENDREL_FIND_CONTROL(finder, Frame1);
        ZENDREL_FIND_CONTROL(finder, Fra_Appoint);
        ZENDREL_FIND_CONTROL(finder, Cmb_Patie_Name);
        ZENDREL_FIND_CONTROL(finder, Ad1);
        ZENDREL_FIND_CONTROL(finder, Ad2);
        ZENDREL_FIND_CONTROL(finder, City);
        ZENDREL_FIND_CONTROL(finder, state);
        ZENDREL_FIND_CONTROL(finder, pincode);
        ZENDREL_FIND_CONTROL(finder, emailid);
        ZENDREL_FIND_CONTROL(finder, url);
        ZENDREL_FIND_CONTROL(finder, country);
        ZENDREL_FIND_CONTROL(finder, homeph);
        ZENDREL_FIND_CONTROL(finder, workph);
        ZENDREL_FIND_CONTROL(finder, mobile1);
        ZENDREL_FIND_CONTROL(finder, addlinfo);
        ZENDREL_FIND_CONTROL(finder, DTP_sel_date);
        ZENDREL_FIND_CONTROL(finder, Cmd_Psave);
        ZENDREL_FIND_CONTROL(finder, Command1);
        ZENDREL_FIND_CONTROL(finder, cmdRefrsh);
        ZENDREL_FIND_CONTROL(finder, cmd_report);
        ZENDREL_FIND_CONTROL(finder, Backup);
        ZENDREL_FIND_CONTROL(finder, Command2);
        ZENDREL_FIND_CONTROL(finder, LV_Appoint);
        ZENDREL_FIND_CONTROL(finder, prog_save1);
        ZENDREL_FIND_CONTROL(finder, Timer1);
        ZENDREL_FIND_CONTROL(finder, lbl_patient);
        ZENDREL_FIND_CONTROL(finder, lblphone);
        ZENDREL_FIND_CONTROL(finder, lbl_date);
        ZENDREL_FIND_CONTROL(finder, Label2);
        ZENDREL_FIND_CONTROL(finder, Label5);
        ZENDREL_FIND_CONTROL(finder, Label6);
        ZENDREL_FIND_CONTROL(finder, Image2);
        ZENDREL_FIND_CONTROL(finder, mnuDel);
        ZENDREL_FIND_CONTROL(finder, mnuEdit);
        ZENDREL_FIND_CONTROL(finder, mnuDelt);
        return finder.problems();
    }
};

struct WindowFixture : WindowControls {
    testing::TestBook book;
    QTemporaryDir settings; // what the window keeps between runs, not the user's
    std::unique_ptr<frm_appointment> window;
    // Every box asked, in the order asked, so tests can inspect the last one or count them.
    std::vector<ui::BoxRequest> boxes;
    std::vector<QUrl> launched;
    // Read each time a box is asked, so a test can change it between steps.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    WindowFixture()
    {
        // User-scope native settings are pointed at the temporary folder before any window reads
        // them, so what one window saves is what the next window in the same test reads.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            boxes.push_back(r);
            return answer;
        });
        // URLs the window would open are only recorded.
        ui::setLauncher([this](const QUrl &u) { launched.push_back(u); });
    }
    ~WindowFixture()
    {
        // The window is destroyed while the answerer and launcher still point at this fixture,
        // before they are reset.
        window.reset();
        ui::setBoxAnswerer(nullptr);
        ui::setLauncher(nullptr);
    }
    // Loads and shows the window; false when the load step refused the file
    // or a control is not found under its name.
    bool open()
    {
        // A new window is built over the same book folder. The old one is destroyed only after the
        // new one exists, when the pointer is replaced.
        window = std::make_unique<frm_appointment>(book.folder());
        // Controls are looked up before load, so missing names are warned about even when the load
        // fails.
        const QString missing = findIn(*window);
        if (!missing.isEmpty())
            qWarning().noquote() << "controls not found under their names:" << missing;
        // A refused load returns false without showing anything.
        if (!window->load())
            return false;
        window->showLoaded();
        // True only when the load succeeded and every control was found under its name.
        return missing.isEmpty();
    }
    frm_appointment &w() { return *window; }
};
