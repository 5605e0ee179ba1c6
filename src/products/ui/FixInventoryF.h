#pragma once

#include "products/StockCount.h"
#include "reports/ui/CashReportForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace orv {

// "Fix Inventory": the stock count. Codes typed or scanned into "Code :"
// are counted against the snapshot; "&Display" shows the differences.
class TFixInventoryF : public TCashReportForm {
    Q_OBJECT
public:
    TFixInventoryF(Shell &shell, QWidget *parent = nullptr);
    static TFixInventoryF *open(Shell &shell);

    // "&Load", "&Save", Enter in "Code :" and in "Check :".
    void load();
    void save();
    void countCode(const QString &code);
    void checkCode(const QString &code);
    bool display() override;

    const StockCount &count() const { return m_count; }
    QLineEdit *codeEdit() const { return m_code; }
    QTableWidget *countGrid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent *event) override;
    RowData rowData(const QString &lineText) const override;

private:
    void showCounts();
    CountReportCriteria criteria() const;

    StockCount m_count;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_check = nullptr;
    QTableWidget *m_grid = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_carat = nullptr;
    QListWidget *m_options = nullptr;
    CountReportCriteria m_running;
};

} // namespace orv
