#pragma once
// The entry panel "Details Entry": the name box with its choices, twelve
// text boxes and the date picker. One table of {field, box} pairs loads a
// contact into it, reads the contact typed in it and empties it.

#include "store/contact.h"

#include <QGroupBox>

#include <array>
#include <optional>

class QAbstractItemModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class EntryPanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr char kAddNew[] = QT_TR_NOOP("Add New");

    explicit EntryPanel(QWidget *parent = nullptr);

    void setNameChoices(QAbstractItemModel *names);
    // Fills the boxes from a stored contact; a Null field leaves its box as
    // it was. The contact is remembered as the one loaded.
    void load(const store::Contact &contact);
    // What the panel holds, the name as typed.
    store::Contact entry() const;
    // The contact last loaded, unless the panel was emptied since.
    const std::optional<store::Contact> &loaded() const { return loaded_; }
    // "Add New" in the name box, the twelve boxes emptied; the date stays.
    void clear();
    QString nameText() const;
    void setNameText(const QString &text);
    // The focus in the name box, its whole text selected.
    void focusName();
    void setDate(const QDate &date);
    // The panel's controls in the order Tab visits them.
    QList<QWidget *> focusChain() const;

signals:
    void namePicked(const QString &name);
    void dateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void applyLengthRule();
    void limitAddlinfo();
    // What the boxes show.
    store::Contact shown() const;

    QComboBox *Cmb_Patie_Name;
    QLineEdit *Ad1, *Ad2, *City, *state, *pincode, *emailid, *url;
    QLineEdit *country, *homeph, *workph, *mobile1;
    QPlainTextEdit *addlinfo;
    QDateEdit *DTP_sel_date;
    struct Binding {
        store::Field field;
        QWidget *box;
    };
    std::array<Binding, store::kFieldCount> bindings_;
    std::optional<store::Contact> loaded_;
    store::Contact shownAtLoad_;
};
