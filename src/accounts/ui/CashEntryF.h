#pragma once

#include "accounts/CashBox.h"
#include "shell/ui/LangForm.h"

#include <QAbstractTableModel>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;

namespace orv {

class TAccEdit;

// The grid of the cash box: the day's rows and one empty row to key into.
class CashDayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CashDayModel(Books &books, QObject *parent = nullptr);

    void setDay(const TCashDay &day);
    TCashDay &day() { return m_day; }
    TCashRow &row(int r) { return m_day.Rows[r]; }
    // The stored form of a row, to put back after a refused change.
    void restore(int r);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    static QStringList columnTitles();

private:
    Books &m_books;
    TCashDay m_day;
    TCashDay m_stored;
};

// "Cash Box": the day book of a cash account; each row keyed is saved as a
// two-line entry when the grid leaves it.
class TCashEntryF : public TDefForm {
    Q_OBJECT
public:
    TCashEntryF(Shell &shell, QWidget *parent = nullptr);
    ~TCashEntryF() override;

    // Needs right 108.
    static TCashEntryF *open(Shell &shell);

    // Loads the window's account and day again.
    void refresh();
    // Saves the row the grid leaves; true when it was saved.
    bool leaveRow(int row);
    bool deleteRow();
    void stepAccount(int step);
    void stepDay(int days);

    TAccEdit *accountEdit() const { return m_account; }
    QDateEdit *dateEdit() const { return m_date; }
    QComboBox *currencyBox() const { return m_currency; }
    QCheckBox *autoSaveBox() const { return m_autoSave; }
    QCheckBox *startBalanceBox() const { return m_start; }
    QTableView *grid() const { return m_grid; }
    CashDayModel *model() const { return m_model; }
    QLineEdit *inwardTotalEdit() const { return m_in; }
    QLineEdit *outwardTotalEdit() const { return m_out; }
    QLineEdit *debitBalanceEdit() const { return m_debit; }
    QLineEdit *creditBalanceEdit() const { return m_credit; }
    QLineEdit *entryEdit() const { return m_entry; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTotals();
    void saveWidths() const;

    TAccEdit *m_account = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_currency = nullptr;
    QCheckBox *m_autoSave = nullptr;
    QCheckBox *m_start = nullptr;
    QLineEdit *m_carat0 = nullptr;
    QLineEdit *m_carat1 = nullptr;
    QTableView *m_grid = nullptr;
    CashDayModel *m_model = nullptr;
    QLineEdit *m_entry = nullptr;
    QLineEdit *m_in = nullptr;
    QLineEdit *m_out = nullptr;
    QLineEdit *m_debit = nullptr;
    QLineEdit *m_credit = nullptr;
    bool m_shown = false;
    bool m_loading = false;
};

} // namespace orv
