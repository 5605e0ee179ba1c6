#pragma once

#include "CashReportForm.h"
#include "ReportCriteria.h"
#include "reports/ItemsInventory.h"
#include "reports/StockLists.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;

namespace orv {

class TProdEdit;

// "Items Inventory": gold items, diamond items or products in stock, overall
// or in the chosen stores, with per-store columns and the products' values.
class TStoresReportF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TStoresReportF(Shell &shell, QWidget *parent = nullptr);
    static TStoresReportF *open(Shell &shell); // right 119

    InventoryCriteria criteria() const;
    bool display() override;

    QComboBox *itemsBox() const { return m_items; }
    TProdEdit *codeEdit() const { return m_code; }
    QListWidget *storeList() const { return m_stores; }
    QListWidget *priceList() const { return m_prices; }
    QListWidget *optionsList() const { return m_options; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *typeBox() const { return m_type; }
    QComboBox *caratBox() const { return m_carat; }
    QComboBox *brandBox() const { return m_brand; }
    QComboBox *currencyBox() const { return m_currency; }
    DateRangeEdits dates() const { return {m_begin, m_end}; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &) const override { return {}; }

private:
    void followItems();
    void followKind();

    QComboBox *m_items = nullptr;
    TProdEdit *m_code = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_currency = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_brand = nullptr;
    QComboBox *m_carat = nullptr;
    QLabel *m_kindL = nullptr;
    QLabel *m_typeL = nullptr;
    QLabel *m_brandL = nullptr;
    QLabel *m_caratL = nullptr;
    QListWidget *m_stores = nullptr;
    QListWidget *m_prices = nullptr;
    QListWidget *m_options = nullptr;
    bool m_defaultsSet = false;
    InventoryCriteria m_running;
};

// "Gold Inventory": the finished gold pieces in stock by carat.
class TGoldInventoryF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TGoldInventoryF(Shell &shell, QWidget *parent = nullptr);
    static TGoldInventoryF *open(Shell &shell); // right 76

    GoldInventoryCriteria criteria() const;
    bool display() override;

    QComboBox *typeBox() const { return m_type; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &) const override { return {}; }

private:
    QComboBox *m_type = nullptr;
    GoldInventoryCriteria m_running;
};

// The list window: "Gold List" (gold items) or, in item mode, the diamond
// and metal items ("Items List", captioned "Diamond List").
class TGoldListF : public TCashReportForm {
    Q_OBJECT
public:
    TGoldListF(Shell &shell, bool gold, QWidget *parent = nullptr);
    // Right 83 (gold) or 90 (items); a new window each time.
    static TGoldListF *open(Shell &shell, bool gold);

    StockListCriteria criteria() const;
    bool display() override;

    QListWidget *optionsList() const { return m_options; }
    QComboBox *typeBox() const { return m_type; } // item mode only

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    bool m_gold;
    QListWidget *m_options = nullptr;
    QComboBox *m_type = nullptr;
    bool m_defaultsSet = false;
    StockListCriteria m_running;
};

} // namespace orv
