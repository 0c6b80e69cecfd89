/*
 * Turns designed twip positions into pixel geometry, builds fonts with fallback families, maps
 * colour values onto fixed or palette colours, and draws the program's pictures in code. paintCard
 * is the shared drawing: programIcon and logoPicture both paint it into a transparent pixmap, and
 * the logo adds a caption beneath it.
 */
#include "ui/look.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace ui {

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    // Each side is rounded separately by px, so 120 twips become 8 pixels and 7 twips become 0.
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
              Qt::Alignment align)
{
    auto *lbl = placed(named(new QLabel(text, parent), name), left, top, width, height);
    // The vertical part is always top, whatever align says, so only the horizontal choice comes
    // from the caller.
    lbl->setAlignment(align | Qt::AlignTop);
    return lbl;
}

void focusOrder(const QList<QWidget *> &controls)
{
    // Links each neighbouring pair: for a, b, c it sets a before b and b before c; fewer than two
    // controls set nothing.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

QFont sansSerif(qreal points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    // The stand-ins run wider than MS Sans Serif; a touch smaller keeps the
    // captions inside their designed labels.
    if (!QFontInfo(font).family().startsWith(QLatin1String("MS Sans")))
        font.setPointSizeF(points * 0.92);
    // QFontInfo reports the family actually matched, so the reduction applies only when no MS Sans
    // font exists; the default 8.25 points then becomes about 7.59.
    return font;
}

QFont comicSans(qreal points, bool bold, bool underline)
{
    QFont font;
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QColor colourOf(uint32_t value)
{
    // The top bit marks a system colour whose low byte picks the role; any index other than the
    // four listed gets the window colour.
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xFF) {
        case 5: return palette.color(QPalette::Base);        // window background
        case 8: return palette.color(QPalette::Text);        // window text
        case 15: return palette.color(QPalette::Button);     // button face
        case 18: return palette.color(QPalette::ButtonText); // button text
        default: return palette.color(QPalette::Window);
        }
    }
    // Otherwise the low byte is red, then green, then blue: 0x00336699 gives red 0x99, green 0x66,
    // blue 0x33.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void paintCard(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The figure is laid out on a square of 32 units in the card's middle,
    // so that it stays inside a card of any shape.
    const qreal u = std::min(r.width(), r.height()) / 32;
    // For the logo's 115 by 86 card, u is 86 / 32 = 2.6875, and the centre (61.5, 43) puts the
    // origin at (18.5, 0).
    const QPointF o = r.center() - QPointF(16 * u, 16 * u);
    p.setPen(QPen(QColor(0, 0, 0x80), u));
    p.setBrush(QColor(0xFF, 0xF4, 0xD6));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4 * u, 4 * u);
    // the person
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0xC0));
    p.drawEllipse(o + QPointF(10 * u, 11 * u), 4 * u, 4 * u);
    QPainterPath body;
    body.moveTo(o + QPointF(3 * u, 26 * u));
    body.cubicTo(o + QPointF(3 * u, 15 * u), o + QPointF(17 * u, 15 * u), o + QPointF(17 * u, 26 * u));
    body.closeSubpath();
    p.drawPath(body);
    // the lines of the address
    p.setBrush(QColor(0x40, 0x40, 0x40));
    // Four bars 4.5 units apart from y 9, the last ending at 24.1, all between x 19 and 28, inside
    // the 32-unit square.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(o + QPointF(19 * u, (9 + 4.5 * i) * u), QSizeF(9 * u, 1.6 * u)));
}

QIcon programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // At the pixmap's full 32 by 32, u is 1 and the origin is (0, 0).
    paintCard(p, QRectF(0, 0, 32, 32));
    p.end();
    return QIcon(pixmap);
}

QPixmap logoPicture()
{
    QPixmap pixmap(123, 112);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The card is centred across the 123 columns and fills the top 86 rows, leaving a 26-row strip
    // for the caption.
    paintCard(p, QRectF(4, 0, 115, 86));
    p.setPen(QColor(0, 0, 0x80));
    QFont font = sansSerif(13, true);
    p.setFont(font);
    p.drawText(QRectF(0, 86, 123, 26), Qt::AlignCenter, QStringLiteral("Zendrel"));
    return pixmap;
}

QCursor handCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.moveTo(4, 1);           // the pointing finger, its tip at (5, 0)
    hand.lineTo(7, 1);
    hand.lineTo(7, 11);
    hand.lineTo(16, 11);
    hand.lineTo(20, 14);
    hand.lineTo(20, 24);
    hand.lineTo(16, 29);
    hand.lineTo(7, 29);
    hand.lineTo(1, 19);
    hand.lineTo(2, 16);
    hand.lineTo(4, 17);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    for (int x : {10, 13, 16})
        p.drawLine(QPointF(x, 12), QPointF(x, 17));
    p.end();
    // The hot spot (5, 0) is the finger's tip, so a click lands where the finger points.
    return QCursor(pixmap, 5, 0);
}

} // namespace ui
