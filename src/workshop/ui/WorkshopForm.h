#pragma once

#include "shell/ui/LangForm.h"
#include "workshop/Workshop.h"

#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace orv {

class Books;
class TAccEdit;
class TWorkBitBtn;
enum class TEditType;

// What the workshop windows share: their edits, lists and command bar.
namespace workshop_ui {

QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals, double low = 0);
// The currency names (at most 160), each with its index as data.
QComboBox *currencyList(Books &books, QWidget *parent, const char *name);
// The carat names (at most 101), each with its index as data.
QComboBox *caratList(Books &books, QWidget *parent, const char *name);
// The defined store names; hidden with its label when fewer than two.
QComboBox *storeList(Books &books, QWidget *parent, const char *name, QLabel *label);
// A row of a form and its label, both named.
QLabel *addRow(QFormLayout *form, QWidget *parent, const QString &caption, QWidget *field);
// The header fields the documents share: "Num :" (NumE), "Date :" (DateE)
// and "Remarks :" (RemarksE, at most 50), each added as a row of the form.
QSpinBox *numberRow(QFormLayout *form, QWidget *parent);
QDateEdit *dateRow(QFormLayout *form, QWidget *parent);
QLineEdit *remarksRow(QFormLayout *form, QWidget *parent);
// A partial-account edit of the given list (goldsmiths, setters, customers).
TAccEdit *accountEdit(Shell &shell, QWidget *parent, const char *name, TEditType type, bool allowInactive = false);

// The buttons of a workshop document window, in the bar's order.
struct CommandBar {
    TWorkBitBtn *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
    TWorkBitBtn *entry = nullptr, *newB = nullptr, *add = nullptr, *modify = nullptr, *remove = nullptr;
    TWorkBitBtn *post = nullptr, *exit = nullptr;
};
// Fills the bar: navigation, "Entr&y", "&New", then `add` ("&Add", "&Modify",
// "&Delete") or, without it, "&Save"; "&Post" with post; "&Exit".
CommandBar fillCommandBar(QWidget *bar, QHBoxLayout *buttons, bool addModifyDelete, bool post);

} // namespace workshop_ui

// A workshop document window: its command bar's wiring and its keys,
// Ctrl+Down/Left/Right/Up for First/Prior/Next/Last and Enter and
// Shift+Enter for the next and previous field.
class TWorkshopForm : public TDefForm {
    Q_OBJECT
public:
    using TDefForm::TDefForm;

    virtual bool navigate(RecordMove move) = 0;

protected:
    // What the bar's buttons do; a command the bar lacks is left empty.
    struct Commands {
        std::function<void()> newDocument, add, modify, remove, post;
        // The loaded document's entry number, 0 when none.
        std::function<int()> entry;
    };
    // Fills the bar's buttons (fillCommandBar) and wires them to the
    // commands, navigation and "&Exit".
    workshop_ui::CommandBar commandBar(QWidget *bar, QHBoxLayout *buttons, bool addModifyDelete, bool post,
                                       const Commands &commands);
    // Leaving `rate` with a rate other than the currency's on the date asks
    // to record it in the rate history.
    void recordRateOnExit(QDoubleSpinBox *rate, QComboBox *currency, QDateEdit *date);
    void keyPressEvent(QKeyEvent *event) override;
    // Whether Enter moves on from the focused widget (a grid keeps it).
    virtual bool enterMovesFocus() const { return true; }
};
} // namespace orv
