// The program's mark: the person and the address lines stay on the card,
// whatever its shape.
#include "ui/look.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestCard : public QObject {
    Q_OBJECT
private slots:
    void theFigureStaysOnTheCard_data()
    {
        QTest::addColumn<QSizeF>("card");
        // A 32 by 32 card makes u exactly 1.
        QTest::newRow("the icon") << QSizeF(32, 32);
        QTest::newRow("the window's logo") << QSizeF(115, 86);
        // Taller than wide, so u comes from the width, 60 / 32 = 1.875, and the figure is centred
        // vertically.
        QTest::newRow("tall") << QSizeF(60, 120);
    }
    void theFigureStaysOnTheCard()
    {
        QFETCH(QSizeF, card);
        constexpr int kMargin = 20;
        // The 20-pixel transparent margin leaves room to catch any paint that falls outside the
        // card.
        QImage canvas(card.toSize() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        const QRectF at(QPointF(kMargin, kMargin), card);
        ui::paintCard(p, at);
        p.end();
        const QRect allowed = at.toAlignedRect().adjusted(-1, -1, 1, 1); // the border's smoothing
        // Any pixel with nonzero alpha outside the allowed rectangle fails the row at the first
        // such point found.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(canvas.pixel(x, y)) != 0 && !allowed.contains(x, y))
                    QFAIL(qPrintable(QStringLiteral("painted at %1, %2").arg(x).arg(y)));
    }
};

QTEST_MAIN(TestCard)
#include "test_card.moc"
