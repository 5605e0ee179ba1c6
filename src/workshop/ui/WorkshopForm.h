#pragma once

#include "shell/ui/LangForm.h"

#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace orv {

class Books;
class TWorkBitBtn;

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
} // namespace orv
