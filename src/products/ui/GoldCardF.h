#pragma once

#include "StockCardForm.h"
#include "posting/StockRecords.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orv {

class TAccEdit;

// The gold card ("Gold Card"): one gold item of FileGld, raw stock or gold
// bought ready-made by weight, stepped through in code order. Saves go
// through StoreGoldCard, deletes through DeleteGoldCard; the balances are
// the postings' and only shown.
class TGoldCardF : public TStockCardForm {
    Q_OBJECT
public:
    explicit TGoldCardF(Shell &shell, QWidget *parent = nullptr);
    ~TGoldCardF() override;

    // The item as the card shows it; what the card does not show keeps its
    // value as read.
    TGoldRec gather() const;
    // The kind decides which fields show: class, wage, supplier and
    // currency only for "Product Item".
    void kindChanged();
    void caratChanged();

    QComboBox *kindC() const { return m_kindC; }
    QComboBox *caratC() const { return m_caratC; }
    QLineEdit *finenessE() const { return m_finenessE; }
    QLineEdit *nameE() const { return m_nameE; }
    QLineEdit *name2E() const { return m_name2E; }
    QLineEdit *remarksE() const { return m_remarksE; }
    QCheckBox *inactiveC() const { return m_inactiveC; }
    QLineEdit *beginningE() const { return m_begE; }
    QLineEdit *currentE() const { return m_curE; }
    QComboBox *typeC() const { return m_typeC; }
    QComboBox *wageTypeC() const { return m_wageTypeC; }
    TAccEdit *supplierE() const { return m_supplierE; }
    QComboBox *costCurC() const { return m_costCurC; }
    QLineEdit *costWageE() const { return m_costWageE; }
    QDoubleSpinBox *saleWageE() const { return m_saleWageE; }
    QGroupBox *wagePriceG() const { return m_wageG; }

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
    void fillLists();
    void show(const TGoldRec &g);

    TGoldRec m_loaded; // as read, or as New started it
    QList<QWidget *> m_productOnly;
    QComboBox *m_kindC = nullptr;
    QComboBox *m_caratC = nullptr;
    QLineEdit *m_finenessE = nullptr;
    QLineEdit *m_nameE = nullptr;
    QLineEdit *m_name2E = nullptr;
    QLineEdit *m_remarksE = nullptr;
    QCheckBox *m_inactiveC = nullptr;
    QLineEdit *m_begE = nullptr;
    QLineEdit *m_curE = nullptr;
    QComboBox *m_typeC = nullptr;
    QComboBox *m_wageTypeC = nullptr;
    TAccEdit *m_supplierE = nullptr;
    QComboBox *m_costCurC = nullptr;
    QGroupBox *m_wageG = nullptr;
    QLineEdit *m_costWageE = nullptr;
    QDoubleSpinBox *m_saleWageE = nullptr;
};

// Opens a gold card (the Gold Card right), with an optional code; nullptr
// when the user may not.
TGoldCardF *openGoldCard(Shell &shell, const QString &code = QString());

} // namespace orv
