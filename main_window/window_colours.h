#pragma once
// The main window's colour rule: labels and the frame in the label colours,
// text boxes in the box colours, buttons in the button colour, the slogan blue.

#include <QList>

class QLabel;
class QWidget;

// Colours every control of `window`; the labels in `transparent` show what
// lies beneath them, every other label fills its background.
void applyWindowColours(QWidget *window, const QList<const QLabel *> &transparent);
// The slogan's blue on the label colour.
void colourSlogan(QLabel *slogan);
