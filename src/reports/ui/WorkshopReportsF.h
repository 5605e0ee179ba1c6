/*
 * Declares three report forms built on TCashReportForm: new workshop items, stones in setting, and
 * a product list. Each form turns its filter widgets into one criteria value through criteria().
 * Each one overrides display() and showEvent(). Each keeps a m_defaultsSet flag and a m_running
 * criteria value of the same type that criteria() returns. None of them supplies per-row data to
 * the base class.
 */
#pragma once

#include "CashReportForm.h"
#include "reports/WorkshopReports.h"

// The widgets are held only by pointer here, so forward declarations are enough and this header
// needs no Qt widget headers.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QListWidget;
class QSpinBox;

namespace orv {

// Declared inside orv because the editor class lives in this namespace; the forms hold it only by
// pointer.
class TAccEdit;

// "New Items (Gold)": the pieces made in the workshop.
class TGHOutRepF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TGHOutRepF(Shell &shell, QWidget *parent = nullptr);
    static TGHOutRepF *open(Shell &shell); // right 93

    // Builds a NewItemsCriteria value from the current state of the widgets below.
    NewItemsCriteria criteria() const;
    bool display() override;

    // Public accessors that hand out the worker editor and the old-products box, so other code can
    // reach these two widgets directly.
    TAccEdit *workerEdit() const { return m_worker; }
    QCheckBox *oldProductsBox() const { return m_old; }

protected:
    void showEvent(QShowEvent *event) override;
    // Returns an empty RowData whatever key it is given.
    RowData rowData(const QString &) const override { return {}; }

private:
    TAccEdit *m_worker = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_carat = nullptr;
    QComboBox *m_kind = nullptr;
    // A check box paired with a from/to pair of double spin boxes for weight.
    QCheckBox *m_weightOn = nullptr;
    QDoubleSpinBox *m_weightFrom = nullptr;
    QDoubleSpinBox *m_weightTo = nullptr;
    QCheckBox *m_old = nullptr;
    QCheckBox *m_include = nullptr;
    bool m_defaultsSet = false;
    // A criteria value kept by the form, of the same type that criteria() returns.
    NewItemsCriteria m_running;
};

// "Stones Report": the diamond pieces in setting.
class TStonesRepF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TStonesRepF(Shell &shell, QWidget *parent = nullptr);
    static TStonesRepF *open(Shell &shell); // right 94

    StonesReportCriteria criteria() const;
    bool display() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Returns an empty RowData for any key, as in the other two forms.
    RowData rowData(const QString &) const override { return {}; }

private:
    TAccEdit *m_setter = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_carat = nullptr;
    QComboBox *m_posted = nullptr;
    QCheckBox *m_weightOn = nullptr;
    QDoubleSpinBox *m_weightFrom = nullptr;
    QDoubleSpinBox *m_weightTo = nullptr;
    QCheckBox *m_details = nullptr;
    QSpinBox *m_types = nullptr;
    bool m_defaultsSet = false;
    StonesReportCriteria m_running;
};

// "Product Report": the products filtered by their attributes.
class TProdRepF : public TCashReportForm {
    Q_OBJECT
public:
    explicit TProdRepF(Shell &shell, QWidget *parent = nullptr);
    static TProdRepF *open(Shell &shell); // right 77

    ProductListCriteria criteria() const;
    bool display() override;

    // Exposes the kind combo box and the not-available box to callers outside the form.
    QComboBox *kindBox() const { return m_kind; }
    QCheckBox *notAvailableBox() const { return m_notAvailable; }

protected:
    void showEvent(QShowEvent *event) override;
    RowData rowData(const QString &) const override { return {}; }

private:
    QComboBox *m_kind = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_brand = nullptr;
    QComboBox *m_carat = nullptr;
    TAccEdit *m_setter = nullptr;
    TAccEdit *m_worker = nullptr;
    TAccEdit *m_supplier = nullptr;
    QCheckBox *m_weightOn = nullptr;
    QDoubleSpinBox *m_weightFrom = nullptr;
    QDoubleSpinBox *m_weightTo = nullptr;
    // A price range follows the same pattern as the weight range: a check box plus two double spin
    // boxes.
    QCheckBox *m_priceOn = nullptr;
    QDoubleSpinBox *m_priceFrom = nullptr;
    QDoubleSpinBox *m_priceTo = nullptr;
    QCheckBox *m_notAvailable = nullptr;
    QCheckBox *m_minus = nullptr;
    QCheckBox *m_fixed = nullptr;
    // A list widget, the only one among the three forms.
    QListWidget *m_display = nullptr;
    bool m_defaultsSet = false;
    ProductListCriteria m_running;
};

} // namespace orv
