#pragma once

#include <QPushButton>

namespace orv {

enum class TWorkBtnType {
    btCustom,
    btNew,
    btDelete,
    btModify,
    btAdd,
    btClose,
    btLeft,
    btRight,
    btUp,
    btDown,
    btOk,
    btCancel,
    btDisplay,
    btSave,
    btRetry,
    // captions set by the message box
    btYes,
    btNo,
    btAbort,
    btIgnore,
    btAll,
    btNoYoAll,
    btYesToAll,
    btHelp,
};

// The system's command button: its kind sets the caption, hint and picture
// (English source texts; the window translates them). "&Exit" closes its
// window after the window's own click handlers ran.
class TWorkBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TWorkBitBtn(TWorkBtnType kind = TWorkBtnType::btCustom, QWidget *parent = nullptr);

    TWorkBtnType BtnKind() const { return m_kind; }
    void setBtnKind(TWorkBtnType kind);
    bool Arabic() const { return m_arabic; }
    // Re-applies the kind, with the arrows pointing the way the text reads.
    void setArabic(bool arabic);
    bool isArrow() const;

    // Caption and hint of a kind; empty for the kinds the message box sets.
    static QString kindCaption(TWorkBtnType kind);
    static QString kindHint(TWorkBtnType kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyKind();
    TWorkBtnType m_kind;
    bool m_arabic = false;
    bool m_closeConnected = false;
};

} // namespace orv
