/*
 * Walks every descendant widget of the window once and sets its palette according to its type.
 * Label colours go to labels, group boxes and the Frame1 widget, box colours to text inputs, and a
 * background colour to buttons. A second pass decides which labels fill their background.
 */
#include "main_window/window_colours.h"

#include "ui/look.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Colour settings of the load step.
constexpr uint32_t kLabelBack = 0x8000000F;
constexpr uint32_t kLabelText = 0x80000012;
constexpr uint32_t kBoxBack = 0x80000005;
constexpr uint32_t kBoxText = 0x80000008;
constexpr uint32_t kButtonBack = 0x8000000F;
constexpr uint32_t kSloganBlue = 0x00C00000;

// The widget's own palette is copied, so roles not set here keep their values; NoRole leaves the
// foreground untouched.
void setColours(QWidget *w, QPalette::ColorRole back, uint32_t backValue, QPalette::ColorRole fore,
                uint32_t foreValue)
{
    QPalette palette = w->palette();
    palette.setColor(back, ui::colourOf(backValue));
    if (fore != QPalette::NoRole)
        palette.setColor(fore, ui::colourOf(foreValue));
    w->setPalette(palette);
}

} // namespace

void applyWindowColours(QWidget *window, const QList<const QLabel *> &transparent)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w) || w->objectName() == QLatin1String("Frame1")) {
            setColours(w, QPalette::Window, kLabelBack, QPalette::WindowText, kLabelText);
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                   qobject_cast<QPlainTextEdit *>(w)) {
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QAbstractSpinBox *>(w->parent()))
                continue; // the date picker keeps its own colours
            // The text field inside a combo box is skipped, while the combo box itself still gets
            // the box colours.
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parent()))
                continue;
            setColours(w, QPalette::Base, kBoxBack, QPalette::Text, kBoxText);
        } else if (qobject_cast<QPushButton *>(w)) {
            // Buttons get only a background colour.
            setColours(w, QPalette::Button, kButtonBack, QPalette::NoRole, 0);
        }
    }
    // Without autofill a label's Window colour is not painted; the labels in `transparent` show
    // what lies beneath them.
    for (QLabel *l : window->findChildren<QLabel *>())
        l->setAutoFillBackground(!transparent.contains(l));
}

void colourSlogan(QLabel *slogan)
{
    setColours(slogan, QPalette::Window, kLabelBack, QPalette::WindowText, kSloganBlue);
}
