#pragma once

#include "accounts/Inquiry.h"
#include "shell/ui/Shell.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

class QMenu;

namespace orv {

// The item lookup editor: a gold item, a diamond or metal item, a product
// (finished or under construction) or a package, chosen by code, barcode or
// the search window. Packages and multi-selections are handed to the
// containing window through packageChosen and itemChosen.
class TProdEdit : public QLineEdit {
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
    bool ShowName() const { return m_showName; }
    void setShowName(bool on);
    bool AutoF2() const { return m_autoF2; }
    void setAutoF2(bool on) { m_autoF2 = on; }
    bool AllowInactive() const { return m_allowInactive; }
    void setAllowInactive(bool on) { m_allowInactive = on; }
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on) { m_multiSelect = on; }
    // stockfilter::None (100), OutOfStock (0), InStock (2), NotSold (3).
    int StockFilter() const { return m_stockFilter; }
    void setStockFilter(int f) { m_stockFilter = f; }
    // Set by grid cells: Enter then resolves the text itself.
    bool inGrid() const { return m_inGrid; }
    void setInGrid(bool on) { m_inGrid = on; }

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
    void refreshText();

    // ---- what the keys and the popup do ----
    // True when the text found a record (or a package, handed on).
    bool lookupText();
    bool search(const QString &codeText, const QString &nameText, bool startAtOnce);
    void proposeNextCode(); // diamond items and products
    bool offerToAdd(); // products: "This item does not exists"
    void openItemCard();
    void openStockInvoice();
    void resolveOnLeave();
    bool busy() const { return m_busy; }
    QMenu *createPopup(QWidget *parent);

signals:
    void itemChanged(int seq);
    void exited();
    // A package chosen where single items are expected: the containing
    // window adds its products (flag: the package flag, 1).
    void packageChosen(int packageSeq, bool package);
    // One per row of a multi-selection, in order.
    void itemChosen(int seq, bool package);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void take(const ItemRef &item);
    void warnInactive();
    bool isProduct() const;
    DocumentKind cardKind() const;
    QString t(const QString &text) const { return m_shell.tr(text); }

    Shell &m_shell;
    TProdEditType m_type = TProdEditType::petProduct;
    TProdKinds m_prodKind = TProdKinds(pkbDiamond) | pkbGold;
    bool m_undCons = false;
    bool m_showName = true;
    bool m_autoF2 = true;
    bool m_allowInactive = false;
    bool m_multiSelect = false;
    int m_stockFilter = stockfilter::None;
    bool m_inGrid = false;
    ItemRef m_item;
    bool m_busy = false;
    bool m_dirty = false;
};

// Grid cell whose value (Qt::EditRole) is an item Seq of the prototype's
// kind: painted as its display text, edited with a TProdEdit configured
// like `prototype()`. The editor's packageChosen and itemChosen signals are
// forwarded as the delegate's own, so the document window connects once.
class TOvcTCProdEdit : public QStyledItemDelegate {
    Q_OBJECT
public:
    TOvcTCProdEdit(Shell &shell, QObject *parent = nullptr);

    // ShowName, ProdEditType, UndCons, MultiSelect, AllowInactive,
    // StockFilter, AutoF2.
    TProdEdit &prototype() { return *m_prototype; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void packageChosen(int packageSeq, bool package);
    void itemChosen(int seq, bool package);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Shell &m_shell;
    std::unique_ptr<TProdEdit> m_prototype;
};

} // namespace orv
