#pragma once

#include "LookupEdit.h"

#include <functional>

namespace orv {

// What the editor's "Item Movement" opens for its item (the movement report
// of the item's kind); the report windows register it. Without one the
// command stays disabled.
using ItemMovementOpener = std::function<void(TProdEditType type, int seq)>;
void SetItemMovementOpener(Books &books, ItemMovementOpener opener);

// The item lookup editor: a gold item, a diamond or metal item, a product
// (finished or under construction) or a package, chosen by code, barcode or
// the search window. Packages and multi-selections are handed to the
// containing window through packageChosen and itemChosen.
class TProdEdit : public LookupEdit {
    Q_OBJECT
public:
    explicit TProdEdit(Shell &shell, QWidget *parent = nullptr);
    ~TProdEdit() override;

    // ---- properties ----
    TProdEditType ProdEditType() const { return m_type; }
    void setProdEditType(TProdEditType t);
    // Kept with the settings; the search's kind list is the user's.
    TProdKinds ProdKind() const { return m_prodKind; }
    void setProdKind(TProdKinds k) { m_prodKind = k; }
    bool UndCons() const { return m_undCons; }
    void setUndCons(bool on) { m_undCons = on; }
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on) { m_multiSelect = on; }
    // stockfilter::None (100), OutOfStock (0), InStock (2), NotSold (3).
    int StockFilter() const { return m_stockFilter; }
    void setStockFilter(int f) { m_stockFilter = f; }

    QString Code() const { return m_item.Code; }
    // Second name in Arabic, else the first.
    QString ProdName() const;

    // ---- the editor's record ----
    int item() const { return m_item.Seq; }
    const ItemRef &record() const { return m_item; }
    // 0 clears; a record of another kind (or a product of the other
    // under-construction state) clears too.
    void setItem(int seq);
    void clearItem();
    // The type the records are read as: a product's follows UndCons.
    TProdEditType readType() const;
    int value() const override { return m_item.Seq; }
    void setValue(int seq) override { setItem(seq); }
    void refreshText() override;

    // ---- what the keys and the popup do ----
    // True when the text found a record (or a package, handed on).
    bool lookupText() override;
    bool search(const QString &codeText, const QString &nameText, bool startAtOnce) override;
    void proposeNextCode() override; // diamond items and products
    bool offerToAdd() override; // products: "This item does not exists"
    void openItemCard();
    void openStockInvoice();
    QMenu *createPopup(QWidget *parent) override;

signals:
    void itemChanged(int seq);
    // A package chosen where single items are expected: the containing
    // window adds its products (flag: the package flag, 1).
    void packageChosen(int packageSeq, bool package);
    // One per row of a multi-selection, in order.
    void itemChosen(int seq, bool package);

protected:
    // The code first, then the name.
    void searchTyped(const QString &typed) override;
    void openCard() override { openItemCard(); }
    // In a grid cell (inGrid) Enter resolves the text itself.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void take(const ItemRef &item);
    void warnInactive();
    bool isProduct() const;
    DocumentKind cardKind() const;

    TProdEditType m_type = TProdEditType::petProduct;
    TProdKinds m_prodKind = TProdKinds(pkbDiamond) | pkbGold;
    bool m_undCons = false;
    bool m_multiSelect = false;
    int m_stockFilter = stockfilter::None;
    ItemRef m_item;
};

// Grid cell whose value (Qt::EditRole) is an item Seq of the prototype's
// kind: painted as its display text, edited with a TProdEdit configured
// like `prototype()`. The editor's packageChosen and itemChosen signals are
// forwarded as the delegate's own, so the document window connects once.
class TOvcTCProdEdit : public LookupCellDelegate {
    Q_OBJECT
public:
    TOvcTCProdEdit(Shell &shell, QObject *parent = nullptr);
    ~TOvcTCProdEdit() override;

    // ShowName, ProdEditType, UndCons, MultiSelect, AllowInactive,
    // StockFilter, AutoF2.
    TProdEdit &prototype() { return *m_prototype; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

signals:
    void packageChosen(int packageSeq, bool package);
    void itemChosen(int seq, bool package);

protected:
    bool resolveOnKey(LookupEdit *editor, QKeyEvent *key) const override;

private:
    std::unique_ptr<TProdEdit> m_prototype;
};

} // namespace orv
