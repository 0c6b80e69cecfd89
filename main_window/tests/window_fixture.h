#pragma once
// A main window over a real address book in a temporary folder, with every
// message box answered and recorded, and the browser replaced.

#include "main_window/frm_appointment.h"
#include "ui/launcher.h"
#include "ui/message_boxes.h"
#include "tests/support/test_book.h"

#include <QMessageBox>
#include <QUrl>

#include <memory>
#include <vector>

struct WindowFixture {
    testing::TestBook book;
    std::unique_ptr<frm_appointment> window;
    std::vector<ui::BoxRequest> boxes;
    std::vector<QUrl> launched;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    WindowFixture()
    {
        ui::setBoxAnswerer([this](const ui::BoxRequest &r) {
            boxes.push_back(r);
            return answer;
        });
        ui::setLauncher([this](const QUrl &u) { launched.push_back(u); });
    }
    ~WindowFixture()
    {
        window.reset();
        ui::setBoxAnswerer(nullptr);
        ui::setLauncher(nullptr);
    }
    // Loads and shows the window; false when the load step refused the file.
    bool open()
    {
        window = std::make_unique<frm_appointment>(book.folder());
        if (!window->load())
            return false;
        window->showLoaded();
        return true;
    }
    frm_appointment &w() { return *window; }
};
