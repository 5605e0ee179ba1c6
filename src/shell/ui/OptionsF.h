/*
 * Declares the Options window, where a side bar list picks one of four pages (metals, products,
 * accounts, currencies) in a stacked widget. The public getters expose each editing widget on
 * those pages. A working Settings object and the option tables are held as members: fillPages and
 * fillGrid load them into the widgets, readGrid reads grid rows back, and saveOptions stores the
 * result.
 */
#pragma once

#include "LangForm.h"
#include "shell/Options.h"
#include "store/Settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace orv {

class TWorkBitBtn;

// "Options": the side bar's pages of settings and of the small tables
// (stone shapes, product classes, currency list), edited in place; "OK"
// saves them with the settings in one transaction.
class TOptionsF : public TDefForm {
    Q_OBJECT
public:
    enum class Page { Metals, Products, Accounts, Currencies };

    explicit TOptionsF(Shell &shell, QWidget *parent = nullptr);

    // Needs the Constants right; brings an open one to the front.
    static TOptionsF *showOptions(Shell &shell);

    QListWidget *sideBar() const { return m_side; }
    void showPage(Page page);
    Page currentPage() const;

    QTableWidget *shapeGrid() const { return m_shapes; }
    QTableWidget *classGrid() const { return m_classes; }
    QTableWidget *currencyGrid() const { return m_curList; }
    QComboBox *diamondCurrency() const { return m_diamCur; }
    QSpinBox *diamondWeightDecimals() const { return m_metalDecimals; }
    QComboBox *costCurrency() const { return m_costCur; }
    QDoubleSpinBox *goldLoss() const { return m_goldLoss; }
    QLineEdit *diamondTemplate() const { return m_diamTemplate; }
    QLineEdit *goldTemplate() const { return m_goldTemplate; }
    QSpinBox *qtyDecimals() const { return m_qtyDecimals; }
    // QHash::value returns nullptr for a flag that has no check box, so callers must test the
    // result before using it.
    QCheckBox *optionBox(int flag) const { return m_flags.value(flag); }
    QCheckBox *goldLossForGoldItems() const { return m_goldLossItems; }
    QLineEdit *photoDirectory() const { return m_photoDir; }
    QLineEdit *photoExt() const { return m_photoExt; }
    QSpinBox *priceDecimal() const { return m_priceDecimal; }
    QCheckBox *disableGold() const { return m_disableGold; }
    TWorkBitBtn *okButton() const { return m_ok; }

    // "OK": the pages into the settings and the tables, saved; closes when saved.
    bool saveOptions();

private:
    QWidget *buildMetalsPage();
    QWidget *buildProductsPage();
    QWidget *buildAccountsPage();
    QWidget *buildCurrenciesPage();
    QLineEdit *fileEdit(QWidget *page, const char *name, bool folder);
    void fillPages();
    // Writes the given rows into the grid; readGrid does the reverse and fills the rows from
    // whatever the grid holds.
    void fillGrid(QTableWidget *grid, const TableRows &rows);
    void readGrid(QTableWidget *grid, TableRows &rows);

    // The settings and small tables the pages show and edit, held here between fillPages and
    // saveOptions.
    Settings m_work;
    OptionTables m_tables;
    QListWidget *m_side = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTableWidget *m_shapes = nullptr;
    QTableWidget *m_classes = nullptr;
    QTableWidget *m_curList = nullptr;
    QComboBox *m_diamCur = nullptr;
    QSpinBox *m_metalDecimals = nullptr;
    QComboBox *m_costCur = nullptr;
    QDoubleSpinBox *m_goldLoss = nullptr;
    QLineEdit *m_diamTemplate = nullptr;
    QLineEdit *m_goldTemplate = nullptr;
    QSpinBox *m_qtyDecimals = nullptr;
    QHash<int, QCheckBox *> m_flags;
    QCheckBox *m_goldLossItems = nullptr;
    QLineEdit *m_photoDir = nullptr;
    QLineEdit *m_photoExt = nullptr;
    QSpinBox *m_priceDecimal = nullptr;
    QCheckBox *m_disableGold = nullptr;
    TWorkBitBtn *m_ok = nullptr;
};

} // namespace orv
