#pragma once

#include "shell/ui/CardForm.h"

class QDoubleSpinBox;
class QLineEdit;

namespace orv {

// What the gold card and the metal card share: a card over a code, stepped
// through in CodeIdx order, whose saves and deletes go through the stock
// card logic; Add and Modify both start a new item when they went through;
// the change check compares the fields the card names with the stored item
// (a new item with the record New started from, and Yes adds it then).
class TStockCardForm : public TCardForm {
    Q_OBJECT
public:
    ~TStockCardForm() override;

    // With a code: the code box takes it and leaves, so an existing code
    // shows its item and an unknown one stays typed for a new item.
    bool openWithCode(const QString &code);

    bool addRecord() override;
    bool modifyRecord() override;
    bool deleteRecord() override;
    bool checkPendingChanges() override;

    // Leaving the code box: a stored code shows its item.
    void codeExit();

    QLineEdit *codeE() const { return m_codeE; }

protected:
    TStockCardForm(Shell &shell, const CardSpec &config, QWidget *parent);

    // The code box; the first field the card registers.
    QLineEdit *makeCodeEdit(QWidget *parent);

    // The card's record from its fields, stored through the core (Add or
    // Modify); false when it was refused.
    virtual bool storeShown(bool modify) = 0;
    virtual bool deleteStored(int seq) = 0;
    // The fields the change check compares differ from the stored item (or
    // from a new item's defaults).
    virtual bool differsFromStored() = 0;
    // The code of the item shown as it was read; empty for a new item.
    virtual QString storedCode() const = 0;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- fields of both cards ----
    // A number shown only, at the right edge, left-to-right in both languages.
    static QLineEdit *readOnlyNumber(QWidget *parent);
    // A number typed, without arrows.
    static QDoubleSpinBox *numberBox(QWidget *parent, int decimals);
    // The value a number box stands for: the loaded one while the box still
    // shows it as rounded, so a stored value with more decimals than shown
    // is neither changed nor taken for a change.
    static double typedOr(const QDoubleSpinBox *box, double loaded);
    QString number(double v, int decimals) const;

private:
    bool store(bool modify, bool thenNew);
    // New without the change check: after a store or a delete.
    void startFresh();

    QLineEdit *m_codeE = nullptr;
    bool m_quiet = false;
};

// A new card of type Card that is freed when it closes, with the code given;
// nullptr when the user lacks its view right.
template <class Card>
Card *openStockCard(Shell &shell, int viewRight, const QString &code)
{
    if (!shell.books.isOpen() || !shell.books.hasRight(viewRight))
        return nullptr;
    auto *card = new Card(shell);
    card->setAttribute(Qt::WA_DeleteOnClose);
    if (!card->openWithCode(code)) {
        delete card;
        return nullptr;
    }
    return card;
}

} // namespace orv
