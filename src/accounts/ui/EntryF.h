#pragma once

#include "accounts/EntryInput.h"
#include "shell/ui/DocumentGrid.h"
#include "shell/ui/LangForm.h"

#include <QTableView>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace orv {

class TWorkBitBtn;
class EntryGridModel;

// The entry grid: Enter (also in a cell editor) moves to the next cell, and
// from the last column, or with Ctrl, to the first column of the next line.
class TEntryGrid : public TDocumentGrid {
    Q_OBJECT
public:
    explicit TEntryGrid(QWidget *parent = nullptr);
    void moveNext(bool nextLine) override;
};

// "Entry Input": a journal entry keyed by hand, its header and up to 1000
// lines over EntryInput.
class TEntryF : public TDefForm {
    Q_OBJECT
public:
    // Grid columns: the row heading, then EntryColumn in order.
    static constexpr int kHeadingColumn = 0;
    static int gridColumn(EntryColumn c) { return int(c) + 1; }

    explicit TEntryF(Shell &shell, QWidget *parent = nullptr);
    ~TEntryF() override;

    // Needs the Entry view right: shows a new window on the entry with that
    // number, or on a new entry (number 0 or one without lines).
    static TEntryF *openEntry(Shell &shell, int number = 0);

    EntryInput &input() { return m_input; }
    TEntryGrid *grid() const { return m_grid; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    QComboBox *currencyCombo() const { return m_currency; }
    QLineEdit *rateEdit() const { return m_rate; }
    QLineEdit *totalDebitEdit() const { return m_totalDebit; }
    QLineEdit *totalCreditEdit() const { return m_totalCredit; }
    QLineEdit *debitDifferenceEdit() const { return m_diffDebit; }
    QLineEdit *creditDifferenceEdit() const { return m_diffCredit; }
    TWorkBitBtn *newButton() const { return m_new; }
    TWorkBitBtn *addButton() const { return m_add; }
    TWorkBitBtn *modifyButton() const { return m_modify; }
    TWorkBitBtn *deleteButton() const { return m_delete; }
    TWorkBitBtn *originButton() const { return m_origin; }
    QMenu *gridMenu() const { return m_menu; }

    // The buttons' operations.
    bool newEntry();
    bool addEntry();
    bool modifyEntry();
    bool deleteEntry();
    bool navigate(EntryInput::Move move);
    bool showOrigin();
    // Loads the number on screen when it is not the entry shown.
    void numberExit();
    void rateExit();
    // The grid commands on the current cell.
    void equalCalculations();
    void eraseRow();
    void insertRow();
    void copyRow();
    void copyDown();

    bool canClose() override;
    // Refreshes every field from the entry.
    void showEntry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeader(QWidget *panel);
    void buildGrid();
    void buildButtons(QHBoxLayout *bar);
    void showTotals();
    void commitGrid();
    void restorePosition();
    void savePosition();
    QString amountText(double value, int decimals) const;

    EntryInput m_input;
    EntryGridModel *m_model = nullptr;
    TEntryGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_currency = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_totalDebit = nullptr;
    QLineEdit *m_totalCredit = nullptr;
    QLineEdit *m_diffDebit = nullptr;
    QLineEdit *m_diffCredit = nullptr;
    TWorkBitBtn *m_first = nullptr;
    TWorkBitBtn *m_prior = nullptr;
    TWorkBitBtn *m_next = nullptr;
    TWorkBitBtn *m_last = nullptr;
    TWorkBitBtn *m_new = nullptr;
    TWorkBitBtn *m_add = nullptr;
    TWorkBitBtn *m_modify = nullptr;
    TWorkBitBtn *m_delete = nullptr;
    TWorkBitBtn *m_origin = nullptr;
    TWorkBitBtn *m_close = nullptr;
    int m_showing = 0; // fields being filled: their signals are not the user's
};

} // namespace orv
