/*
 * Sends the person to two web pages through ui::launch: the home page, from the label or a key
 * anywhere in the window, and the payment page after a Yes. The constructor makes this object the
 * label's event filter, wires a new shortcut and the button's clicks to the two private slots, and
 * gives the window ownership of it.
 */
#include "main_window/outside_links.h"

#include "ui/launcher.h"
#include "ui/message_boxes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QUrl>

const QString OutsideLinks::kPaymentAddress = QStringLiteral(
    "https://pay.zendrel.example/purchase.asp?m=6F1C2A9E4B7D40E8A3C5D9F01B2E7A64&u=C08D3E51F7A2496B8E0D4C6A1F3B5E97");
const char OutsideLinks::kPaymentPrompt[] = QT_TRANSLATE_NOOP("frm_appointment",
    "Zendrel is absolutely free - no strigns attached - tool. However, if you are happy with this and "
    "feel that this tool deserves $9.95, you can pay by clicking Yes-ButtonYou will be offered to download "
    "a free Horavel tool for managing your appointments efficiently in token of our appreciation of your "
    "goodwill gesture - Thank You!");

OutsideLinks::OutsideLinks(QWidget *window, QLabel *homePage, QAbstractButton *payment)
    : QObject(window), window_(window)
{
    homePage->installEventFilter(this);
    // The shortcut is the window's child, so it fires wherever the focus is inside that window.
    connect(new QShortcut(kHomePageKey, window), &QShortcut::activated, this, &OutsideLinks::openHomePage);
    connect(payment, &QAbstractButton::clicked, this, &OutsideLinks::offerPayment);
}

bool OutsideLinks::eventFilter(QObject *, QEvent *event)
{
    // The link takes its clicks: one with the left button opens the page.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        openHomePage();
    // Every release is swallowed, right and middle ones too, so the label itself never gets one.
    return true;
}

void OutsideLinks::openHomePage() { ui::launch(QUrl::fromUserInput(QString::fromLatin1(kHomePage))); }

void OutsideLinks::offerPayment()
{
    // tr looks the prompt up in the frm_appointment context that QT_TRANSLATE_NOOP marked it in.
    if (ui::confirm(window_, tr(kPaymentPrompt)))
        ui::launch(QUrl(kPaymentAddress));
}
