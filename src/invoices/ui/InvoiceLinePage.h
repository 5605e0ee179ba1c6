#pragma once

#include "accounts/Inquiry.h"
#include "invoices/InvoiceInput.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace orv {

class Shell;
class TProdEdit;

// The item editor of an items type.
TProdEditType invoiceEditType(int itemsType);

// The invoice window's single-line page: the first line of the main grid
// in large fields, with its price and the piece's picture (double-click
// enlarges it). Edits go through InvoiceInput::setCell like the grid's.
class TInvoiceLinePage : public QWidget {
    Q_OBJECT
public:
    TInvoiceLinePage(Shell &shell, InvoiceInput &input, QWidget *parent = nullptr);

    // Shows line 1; the editor follows the items type.
    void refresh();
    TProdEdit *itemEdit() const { return m_item; }
    // The field of a grid column: Qty, Weight, Wage, GramPrice or Total.
    QLineEdit *field(InvColumn c) const;
    QLineEdit *costEdit() const { return m_cost; }
    QLabel *priceLabel() const { return m_price; }
    const QImage &picture() const { return m_picture; }

signals:
    void lineChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited(InvColumn c, QLineEdit *e);
    QString number(double v, int decimals) const;

    Shell &m_shell;
    InvoiceInput &m_input;
    TProdEdit *m_item = nullptr;
    QLineEdit *m_qty = nullptr;
    QLineEdit *m_weight = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_wage = nullptr;
    QLineEdit *m_gramPrice = nullptr;
    QLineEdit *m_gramWage = nullptr;
    QLineEdit *m_goldLoss = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_carat = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_pictureL = nullptr;
    QImage m_picture;
    int m_pictureSeq = -1;
    int m_showing = 0;
};

} // namespace orv
