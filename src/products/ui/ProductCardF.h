#pragma once

#include "products/ProductCard.h"
#include "shell/ui/CardForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
#include <QImage>

namespace orv {

class TAccEdit;
class TProdEdit;

// The product card: one piece of stock with its stone lines, wages, gold
// lines, prices, state and label. The figures and every rule are the core
// ProductCard's; this window shows them and hands it what is typed.
class TProductCardF : public TCardForm {
    Q_OBJECT
public:
    explicit TProductCardF(Shell &shell, QWidget *parent = nullptr);
    ~TProductCardF() override;

    ProductCard &card() { return m_card; }
    // Shows the card with the product of this code (a new one when none).
    bool showWithCode(const QString &code);

    bool addRecord() override;
    bool modifyRecord() override;
    bool deleteRecord() override;
    bool checkPendingChanges() override;

    QTabWidget *pages() const { return m_pages; }
    QTableWidget *stoneGrid() const { return m_stoneGrid; }
    QTableWidget *expenseGrid() const { return m_exGrid; }
    QTableWidget *goldGrid() const { return m_goldGrid; }

protected:
    QVariant keyOnScreen() const override;
    QVariant walkKey() const override;
    void clearFields() override;
    void setDefaults() override;
    void readRecord(const CardRecord &record) override;
    bool writeRecord(CardRecord &record) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    QWidget *buildMainPage();
    QWidget *buildDiamondPage();
    QWidget *buildGoldPage();
    QWidget *buildInfoPage();
    QWidget *buildStatePage();
    QWidget *buildBarcodePage();
    void fillLists();

    // card -> fields, fields -> card
    void showCard();
    void showFigures();
    void takeFields();
    // Fields into the card, the figures again, and everything shown.
    void refigure();
    void retailTyped(QLineEdit *field);
    void kindChanged();
    void codeLeft();
    void stoneCellChanged(int row, int column);
    void expenseCellChanged(int row, int column);
    void goldCellChanged(int row, int column);
    void autoCode();
    void nextBarcode();
    void findSerial();
    void unpost();
    void setNumber(QLineEdit *e, double v, int decimals);
    double number(const QLineEdit *e) const;
    int costDecimals() const;
    bool store(bool modify);
    void printLabel();
    void showPicture();
    void pictureMenu(const QPoint &at);

    ProductCard m_card;
    bool m_filling = false;
    bool m_showRetail = false;

    QTabWidget *m_pages = nullptr;
    QWidget *m_mainPage = nullptr;
    QWidget *m_diamondPage = nullptr;
    QWidget *m_goldPage = nullptr;
    QWidget *m_infoPage = nullptr;
    QWidget *m_statePage = nullptr;
    QWidget *m_barcodePage = nullptr;

    // header
    QLineEdit *m_codeE = nullptr;
    QComboBox *m_kindC = nullptr;
    QComboBox *m_typeC = nullptr;
    QComboBox *m_brandC = nullptr;
    QLineEdit *m_nameE = nullptr;
    QLineEdit *m_name2E = nullptr;
    QLineEdit *m_barCodeE = nullptr;
    QLineEdit *m_refE = nullptr;
    QLabel *m_refL = nullptr;
    QLineEdit *m_snE = nullptr;
    TAccEdit *m_supplierE = nullptr;
    QLabel *m_soldL = nullptr;
    QLabel *m_readOnlyL = nullptr;

    // main page
    QLabel *m_pictureL = nullptr;
    QImage m_picture;
    QLineEdit *m_mainPriceE = nullptr;
    QLineEdit *m_mainWeightE = nullptr;
    QLineEdit *m_mainRetailE = nullptr;
    QLabel *m_mainRetailL = nullptr;
    QTableWidget *m_summary = nullptr;
    QLineEdit *m_countE = nullptr;
    QLineEdit *m_diamWeightE = nullptr;
    QGroupBox *m_summaryG = nullptr;

    // diamond page
    QTableWidget *m_stoneGrid = nullptr;
    QTableWidget *m_exGrid = nullptr;
    QTableWidget *m_goldGrid = nullptr;
    QLineEdit *m_dCountE = nullptr;
    QLineEdit *m_dWeightE = nullptr;
    QLineEdit *m_dCostE = nullptr;
    QLineEdit *m_stonesCostE = nullptr;
    QLineEdit *m_costE = nullptr;
    QLineEdit *m_rCostE = nullptr;
    QLineEdit *m_wholeE = nullptr;
    QLineEdit *m_retailE = nullptr;
    QLineEdit *m_percentE = nullptr;
    QLineEdit *m_localRetailE = nullptr;
    QComboBox *m_costTypeC = nullptr;
    QComboBox *m_costCurC = nullptr;
    QComboBox *m_priceTypeC = nullptr;
    QComboBox *m_caratC = nullptr;

    // gold page
    QLineEdit *m_gWeightE = nullptr;
    QLineEdit *m_gPriceE = nullptr;
    QComboBox *m_gCaratC = nullptr;
    QLineEdit *m_gGramWageE = nullptr;
    QLineEdit *m_gTotalWageE = nullptr;
    QLineEdit *m_gOthersE = nullptr;
    QLineEdit *m_gRetailWageE = nullptr;
    QLineEdit *m_gRetailGramWageE = nullptr;
    QLineEdit *m_gRetailE = nullptr;
    QLineEdit *m_gPercentE = nullptr;
    QLineEdit *m_gLossE = nullptr;
    QLineEdit *m_gChargedE = nullptr;
    QLabel *m_gLossL = nullptr;
    QLabel *m_gChargedL = nullptr;
    TAccEdit *m_workerE = nullptr;
    QComboBox *m_gCostCurC = nullptr;
    QComboBox *m_gPriceTypeC = nullptr;
    QCheckBox *m_wagePieceC = nullptr;
    QCheckBox *m_multiC = nullptr;

    // information page
    TProdEdit *m_packE = nullptr;
    QLineEdit *m_remarksE = nullptr;
    QPlainTextEdit *m_detailsE = nullptr;
    QCheckBox *m_inactiveC = nullptr;
    QPushButton *m_unpostB = nullptr;
    QLineEdit *m_iCostE = nullptr;
    QLineEdit *m_iRetailE = nullptr;
    QLineEdit *m_iPercentE = nullptr;
    QComboBox *m_iCostCurC = nullptr;

    // state page
    QDateEdit *m_makeDateE = nullptr;
    QDateEdit *m_setDateE = nullptr;
    QComboBox *m_deletedC = nullptr;
    QComboBox *m_delTypeC = nullptr;
    QLineEdit *m_inputDateE = nullptr;
    QLineEdit *m_deleteDateE = nullptr;
    QLineEdit *m_delNameE = nullptr;
    QComboBox *m_soldC = nullptr;
    QGroupBox *m_saleG = nullptr;
    TAccEdit *m_custE = nullptr;
    QLineEdit *m_custNameE = nullptr;
    QLineEdit *m_soldDateE = nullptr;
    QLineEdit *m_soldPriceE = nullptr;
    QComboBox *m_soldCurC = nullptr;
    QLineEdit *m_soldRateE = nullptr;
    QLineEdit *m_soldLocalE = nullptr;
    QLineEdit *m_stonePriceE = nullptr;
    QComboBox *m_printLangC = nullptr;

    // barcode page
    QLineEdit *m_templateE = nullptr;
    QTableWidget *m_varGrid = nullptr;
    QCheckBox *m_displayPrintC = nullptr;
    QCheckBox *m_printC = nullptr;
};

// Opens a product card with the code (a new product when empty): the first
// hidden card is reused; ten visible cards refuse another with "It's not
// allowed to open more than 10 product cards.". nullptr without the right.
TProductCardF *openProductCard(Shell &shell, const QString &code = QString());
// Creates the hidden card the first opening reuses, so it shows at once.
void prepareProductCard(Shell &shell);
// Registers the product card for the open-document operation.
void registerProductWindows(Shell &shell);

} // namespace orv
