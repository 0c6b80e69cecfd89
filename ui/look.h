#pragma once
// The program's look: positions in twips, its fonts with stand-ins, its
// colour values and its pictures.

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRect>

#include <cstdint>

class QLabel;
class QPainter;
class QWidget;

namespace ui {

// 15 twips are one pixel at 96 dots per inch; Qt scales for other densities.
constexpr int px(int twips) { return (twips + 7) / 15; }
void placeTwips(QWidget *widget, int left, int top, int width, int height);
// Puts a new control at its designed place in twips and hands it back, so a
// window's controls read as one table.
template <typename W>
W *placed(W *widget, int left, int top, int width, int height)
{
    placeTwips(widget, left, top, width, height);
    return widget;
}
// Gives a control its designed name, by which tests find it.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label with its designed name at its place, its text at the top.
QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
              Qt::Alignment align = Qt::AlignRight);

// The order in which Tab visits the controls, first to last.
void focusOrder(const QList<QWidget *> &controls);

// "MS Sans Serif" where it exists, otherwise a close sans serif.
QFont sansSerif(qreal points = 8.25, bool bold = false);
// "Comic Sans MS" where it exists, otherwise a rounder stand-in.
QFont comicSans(qreal points, bool bold, bool underline);

// A colour value: 0x00BBGGRR for a fixed colour, 0x800000nn for the
// desktop's system colour nn (5, 8, 15, 18 are mapped onto palette roles).
QColor colourOf(uint32_t value);

// A contact card, the program's mark, filling `r`; the person and the
// address lines on it keep their shape and stay inside it.
void paintCard(QPainter &p, const QRectF &r);
QIcon programIcon();
QPixmap logoPicture(); // 123 x 112
QCursor handCursor();  // hot spot 5 pixels from the left, on the top row

} // namespace ui
