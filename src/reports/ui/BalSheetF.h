#pragma once

#include "CashReportForm.h"
#include "reports/FinalAccounts.h"
#include "reports/StockReport.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;
class QSpinBox;

namespace orv {

// "Final Accounts": the section, the account options, the level and the
// stock valuation's carat and price; "&Display" shows the section.
class TBalSheetF : public TCashReportForm {
    Q_OBJECT
public:
    TBalSheetF(Shell &shell, QWidget *parent = nullptr);
    // A new window each time; nullptr without the right.
    static TBalSheetF *open(Shell &shell);

    FinalAccountsCriteria criteria() const;
    bool display() override;

    QListWidget *sectionList() const { return m_sections; }
    QListWidget *optionsList() const { return m_options; }
    QComboBox *caratBox() const { return m_carat; }
    QDoubleSpinBox *goldPriceEdit() const { return m_goldPrice; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    QListWidget *m_sections = nullptr;
    QListWidget *m_options = nullptr;
    QSpinBox *m_level = nullptr;
    QDoubleSpinBox *m_goldPrice = nullptr;
    QDoubleSpinBox *m_diamondRate = nullptr;
    QComboBox *m_carat = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    bool m_defaultsSet = false;
    FinalAccountsCriteria m_running;
};

// "Stock Report": the stock valuation as a table.
class TStockRepF : public TCashReportForm {
    Q_OBJECT
public:
    TStockRepF(Shell &shell, QWidget *parent = nullptr);
    static TStockRepF *open(Shell &shell);

    StockReportCriteria criteria() const;
    bool display() override;

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &) const override { return {}; }

private:
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QDoubleSpinBox *m_goldPrice = nullptr;
    QDoubleSpinBox *m_diamondRate = nullptr;
    QComboBox *m_carat = nullptr;
    QComboBox *m_currency = nullptr;
    bool m_defaultsSet = false;
    StockReportCriteria m_running;
};

} // namespace orv
