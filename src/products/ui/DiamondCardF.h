#pragma once

#include "StockCardForm.h"
#include "posting/StockRecords.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace orv {

// The metal card ("Metal Card"): one diamond, gem stone, solitaire, pearl,
// platinum or sterling silver item of FileDmd with its details, stepped
// through in code order. Saves go through StoreItemCard, deletes through
// DeleteItemCard. The identification page's measurements and the comment
// are shown for the user's notes and never stored.
class TDiamondCardF : public TStockCardForm {
    Q_OBJECT
public:
    explicit TDiamondCardF(Shell &shell, QWidget *parent = nullptr);
    ~TDiamondCardF() override;

    // The item as the card shows it; what the card does not fill keeps its
    // value as read (Cur, Supplier, balances, costs, setting price).
    TDiamondRec gather() const;
    // Carat price times the current balance shown.
    void showTotal();
    // Source, brand and clearance keep every new text typed into them for
    // the life of the window.
    void rememberTexts();

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *nameE() const { return m_nameE; }
    QLineEdit *name2E() const { return m_name2E; }
    QComboBox *shapeC() const { return m_shapeC; }
    QDoubleSpinBox *priceE() const { return m_priceE; }
    QLineEdit *totalE() const { return m_totalE; }
    QComboBox *classC() const { return m_classC; }
    QLineEdit *printNameE() const { return m_printNameE; }
    QLineEdit *remarksE() const { return m_remarksE; }
    QCheckBox *inactiveC() const { return m_inactiveC; }
    QLineEdit *beginningE() const { return m_begE; }
    QDoubleSpinBox *currentE() const { return m_curE; }
    QPlainTextEdit *descriptionE() const { return m_descE; }
    QComboBox *sourceC() const { return m_sourceC; }
    QComboBox *brandC() const { return m_brandC; }
    QComboBox *clearanceC() const { return m_clearanceC; }
    QLineEdit *lastPriceE() const { return m_lastPriceE; }
    QLineEdit *currencyE() const { return m_curNameE; }
    QLineEdit *localPriceE() const { return m_localPriceE; }
    QDoubleSpinBox *customerPriceE() const { return m_customerPriceE; }
    QCheckBox *printBrandC() const { return m_printBrandC; }
    QLineEdit *barcodeE() const { return m_barcodeE; }
    QLineEdit *supplierE() const { return m_supplierE; }
    QComboBox *clarityC() const { return m_clarityC; }
    QComboBox *colorC() const { return m_colorC; }
    QComboBox *printTypeC() const { return m_printTypeC; }
    QPlainTextEdit *commentE() const { return m_commentE; }

protected:
    void clearFields() override;
    void setDefaults() override;
    void readRecord(const CardRecord &record) override;
    bool writeRecord(CardRecord &record) override;
    bool storeShown(bool modify) override;
    bool deleteStored(int seq) override;
    bool differsFromStored() override;
    QString storedCode() const override { return m_loaded.Code; }

private:
    void build();
    QWidget *buildMain();
    QWidget *buildDescription();
    QWidget *buildIdentification();
    void fillLists();
    void show(const TDiamondRec &d);
    // The identification page's notes, empty or zero for every item shown.
    void clearNotes();

    TDiamondRec m_loaded; // as read, or empty for a new item
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_nameE = nullptr;
    QLineEdit *m_name2E = nullptr;
    QComboBox *m_shapeC = nullptr;
    QDoubleSpinBox *m_priceE = nullptr;
    QLineEdit *m_totalE = nullptr;
    QComboBox *m_classC = nullptr;
    QLineEdit *m_printNameE = nullptr;
    QLineEdit *m_remarksE = nullptr;
    QCheckBox *m_inactiveC = nullptr;
    QLineEdit *m_begE = nullptr;
    QDoubleSpinBox *m_curE = nullptr;
    QPlainTextEdit *m_descE = nullptr;
    QComboBox *m_sourceC = nullptr;
    QComboBox *m_brandC = nullptr;
    QComboBox *m_clearanceC = nullptr;
    QLineEdit *m_lastPriceE = nullptr;
    QLineEdit *m_curNameE = nullptr;
    QLineEdit *m_localPriceE = nullptr;
    QDoubleSpinBox *m_customerPriceE = nullptr;
    QCheckBox *m_printBrandC = nullptr;
    QLineEdit *m_barcodeE = nullptr;
    QLineEdit *m_supplierE = nullptr;
    QComboBox *m_clarityC = nullptr;
    QComboBox *m_colorC = nullptr;
    QComboBox *m_printTypeC = nullptr;
    QList<QWidget *> m_notes; // identification fields that are not stored
    QPlainTextEdit *m_commentE = nullptr;
};

// Opens a metal card (the Diamond Card right), with an optional code;
// nullptr when the user may not.
TDiamondCardF *openDiamondCard(Shell &shell, const QString &code = QString());

} // namespace orv
