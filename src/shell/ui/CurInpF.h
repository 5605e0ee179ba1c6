#pragma once

#include "FormStyle.h"
#include "LangForm.h"
#include "store/Settings.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QHBoxLayout;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace orv {

class TWorkBitBtn;

// A grid cell holding a number (Qt::EditRole double), shown and typed with
// a fixed number of decimals, left to right at the right edge.
class TNumberDelegate : public style::LeftToRightDelegate {
    Q_OBJECT
public:
    TNumberDelegate(int decimals, QObject *parent, double minimum = -1e15, double maximum = 1e15);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int m_decimals;
    double m_min, m_max;
};

// The "Dictionary" button of the Constants and Options windows: the
// dictionary editor, one for the run.
void showDictionaryEditor(Shell &shell, QWidget *parent);
// The bottom bar of the Constants and Options windows: "Dictionary" at the
// start, "OK" and "Exit" at the end; *ok and *dictionary take the buttons.
void addSettingsButtons(TDefForm *window, QHBoxLayout *bar, TWorkBitBtn **ok, TWorkBitBtn **dictionary);
// A grid of the Constants and Options pages.
QTableWidget *settingsGrid(QWidget *parent, const char *name, int rows, const QStringList &headings);

// "Constants": the settings record's constant tables on pages, edited as a
// copy; "OK" saves the copy as the folder's settings.
class TCurInpF : public TDefForm {
    Q_OBJECT
public:
    enum class Page { Currency, Accounts, Stores, Options, GoldCarats, Watches, RetailPrice };

    explicit TCurInpF(Shell &shell, QWidget *parent = nullptr);

    // Needs the Constants right; brings an open Constants window to the
    // front, or opens one on that page (the first page when the page is
    // left out because gold accounting is off).
    static TCurInpF *showConstants(Shell &shell, Page page);

    QTabWidget *pages() const { return m_pages; }
    // The page's tab, or nullptr when it is left out.
    QWidget *page(Page p) const;
    QTableWidget *currencyGrid() const { return m_currencies; }
    QTableWidget *accountGrid() const { return m_accounts; }
    QTableWidget *storeGrid() const { return m_stores; }
    QSpinBox *storesCount() const { return m_storesCount; }
    QTableWidget *caratGrid() const { return m_carats; }
    QTableWidget *watchGrid() const { return m_watches; }
    QComboBox *defaultCarat() const { return m_defCarat; }
    QComboBox *goldCurrency() const { return m_goldCurrency; }
    QCheckBox *showAtStartup() const { return m_locked; }
    QCheckBox *rounding() const { return m_rounding; }
    QCheckBox *optionBox(int flag) const { return m_flags.value(flag); }
    QComboBox *findWith() const { return m_findWith; }
    QDateEdit *statementStart() const { return m_statementStart; }
    QCheckBox *useStatementStart() const { return m_useStatementStart; }
    QCheckBox *roundingCost() const { return m_roundingCost; }
    // Retail Price page: 0 diamond retail, 1 diamond wholesale, 2 watches
    // retail, 3 watches wholesale, 4 gold retail, 5 gold wholesale, 6 chain.
    QDoubleSpinBox *retailBox(int i) const { return m_retail.value(i); }
    TWorkBitBtn *okButton() const { return m_ok; }
    TWorkBitBtn *calcButton() const { return m_calc; }
    TWorkBitBtn *dictionaryButton() const { return m_dictionary; }

    // The copy the pages edit.
    const Settings &work() const { return m_work; }
    // Every page into the copy.
    void readPages();
    // "Calc Prices" on the carats as they are on the page.
    bool calcPrices();
    // "OK": the pages into the settings, saved; closes when saved.
    bool saveConstants();

private:
    QWidget *buildCurrencyPage();
    QWidget *buildAccountsPage();
    QWidget *buildStoresPage();
    QWidget *buildOptionsPage();
    QWidget *buildCaratsPage();
    QWidget *buildWatchesPage();
    QWidget *buildRetailPage();
    void fillPages();
    void fillCarats();
    void readCarats();
    void setStoreRows(int count);

    Settings m_work;
    QTabWidget *m_pages = nullptr;
    QHash<int, QWidget *> m_pageOf;
    QTableWidget *m_currencies = nullptr;
    QTableWidget *m_accounts = nullptr;
    QTableWidget *m_stores = nullptr;
    QSpinBox *m_storesCount = nullptr;
    QTableWidget *m_carats = nullptr;
    QTableWidget *m_watches = nullptr;
    QComboBox *m_defCarat = nullptr;
    QComboBox *m_goldCurrency = nullptr;
    QCheckBox *m_locked = nullptr;
    QCheckBox *m_rounding = nullptr;
    QHash<int, QCheckBox *> m_flags;
    QComboBox *m_findWith = nullptr;
    QDateEdit *m_statementStart = nullptr;
    QCheckBox *m_useStatementStart = nullptr;
    QCheckBox *m_roundingCost = nullptr;
    QCheckBox *m_closed = nullptr;
    QDateEdit *m_closedUpTo = nullptr;
    QHash<int, QDoubleSpinBox *> m_retail;
    TWorkBitBtn *m_ok = nullptr;
    TWorkBitBtn *m_calc = nullptr;
    TWorkBitBtn *m_dictionary = nullptr;
};

} // namespace orv
