/*
 * Declares the four sales report criteria windows. Each is a TCashReportForm with the same shape:
 * a constructor that builds the form, a static open, criteria() that reads the widgets into a
 * struct, display() that runs the report, and a first-show hook for defaults. The accessors return
 * the widgets themselves, so outside code can read or set a window's criteria. m_running holds the
 * criteria that the report is prepared from, kept apart from the widgets.
 */
#pragma once

#include "CashReportForm.h"
#include "ReportCriteria.h"
#include "reports/ProductSales.h"
#include "reports/SalesReports.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;

namespace orv {

class TAccEdit;

// "Product Sales Report": the product lines sold and returned in a period.
class TProdSalesReportF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TProdSalesReportF(Shell &shell, QWidget *parent = nullptr);
    static TProdSalesReportF *open(Shell &shell); // right 96

    ProductSalesCriteria criteria() const;
    bool display() override;

    // Returns the pair of date editors by reference, not the dates they hold.
    const DateRangeEdits &dates() const { return m_dates; }
    TAccEdit *supplierEdit() const { return m_supplier; }
    QCheckBox *weightBox() const { return m_weightOn; }
    QDoubleSpinBox *weightFromEdit() const { return m_weightFrom; }
    QDoubleSpinBox *weightToEdit() const { return m_weightTo; }
    QComboBox *typeBox() const { return m_type; }

protected:
    void showEvent(QShowEvent *event) override;
    // This window's line actions read cells straight from the line text, so it gives empty row
    // data.
    RowData rowData(const QString &) const override { return {}; }

private:
    DateRangeEdits m_dates;
    TAccEdit *m_supplier = nullptr;
    QCheckBox *m_weightOn = nullptr;
    QDoubleSpinBox *m_weightFrom = nullptr;
    QDoubleSpinBox *m_weightTo = nullptr;
    QComboBox *m_type = nullptr;
    // Set on the first showEvent so the defaults are applied only once.
    bool m_defaultsSet = false;
    // The criteria that OnPrepare fills the report from; its address is handed to displayReport.
    ProductSalesCriteria m_running;
};

// "Product Sales Report (Gold)": the sold gold pieces by class or supplier.
class TProdGoldSalesReportF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TProdGoldSalesReportF(Shell &shell, QWidget *parent = nullptr);
    static TProdGoldSalesReportF *open(Shell &shell); // right 96

    GoldSalesCriteria criteria() const;
    bool display() override;

    const DateRangeEdits &dates() const { return m_dates; }
    QComboBox *kindBox() const { return m_kind; }

protected:
    void showEvent(QShowEvent *event) override;
    // This window sets no row actions, so it gives empty row data.
    RowData rowData(const QString &) const override { return {}; }

private:
    DateRangeEdits m_dates;
    QComboBox *m_kind = nullptr;
    bool m_defaultsSet = false;
    GoldSalesCriteria m_running;
};

// "Customer Products Report": the sold pieces of one customer or of all.
class TCustProdRepF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TCustProdRepF(Shell &shell, QWidget *parent = nullptr);
    // Right 122; a new window each time, on the customer when one is given.
    static TCustProdRepF *open(Shell &shell, int customer = 0);

    CustomerProductsCriteria criteria() const;
    bool display() override;

    const DateRangeEdits &dates() const { return m_dates; }
    TAccEdit *customerEdit() const { return m_customer; }
    QCheckBox *dateCheckBox() const { return m_dateCheck; }
    QListWidget *displayList() const { return m_display; }

protected:
    void showEvent(QShowEvent *event) override;
    // Reads the customer account from hidden value 0 of the line.
    RowData rowData(const QString &lineText) const override;

private:
    TAccEdit *m_customer = nullptr;
    QCheckBox *m_dateCheck = nullptr;
    DateRangeEdits m_dates;
    QListWidget *m_display = nullptr;
    bool m_defaultsSet = false;
    CustomerProductsCriteria m_running;
};

// "Gold Buy Report": gold bought and sold through invoices and payments.
class TGoldBuyF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TGoldBuyF(Shell &shell, QWidget *parent = nullptr);
    static TGoldBuyF *open(Shell &shell); // right 117

    GoldBuyCriteria criteria() const;
    bool display() override;

    const DateRangeEdits &dates() const { return m_dates; }
    QComboBox *caratBox() const { return m_carat; }

protected:
    void showEvent(QShowEvent *event) override;
    // Reads the entry number of the line through GoldBuyRowEntry.
    RowData rowData(const QString &lineText) const override;

private:
    DateRangeEdits m_dates;
    QComboBox *m_carat = nullptr;
    bool m_defaultsSet = false;
    GoldBuyCriteria m_running;
};

} // namespace orv
