#pragma once
// The two ways out to the web: the home page link (a click on it, or Alt+H)
// opens the maker's home page in the browser; "Pay for it Now!" offers the
// voluntary payment and opens the payment page when the person says Yes.

#include <QCoreApplication>
#include <QKeyCombination>
#include <QObject>

class QAbstractButton;
class QLabel;
class QWidget;

class OutsideLinks : public QObject {
    // Its texts are the main window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(frm_appointment)
public:
    static constexpr char kHomePage[] = "zendrel.example";
    static constexpr QKeyCombination kHomePageKey = Qt::ALT | Qt::Key_H;
    static const QString kPaymentAddress;
    static const char kPaymentPrompt[];

    // Follows the clicks of `homePage` and `payment`, and the home page's key in `window`.
    OutsideLinks(QWidget *window, QLabel *homePage, QAbstractButton *payment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openHomePage();
    void offerPayment();

    QWidget *window_;
};
