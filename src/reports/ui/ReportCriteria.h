#pragma once

#include <QDate>
#include <QStringList>
#include <array>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QListWidget;
class QWidget;
class QMenu;

namespace orv {

class Books;
class Shell;

// Pieces every report criteria window shares.

// A check list of the captions, every item checked (the remembered states
// come later with loadCheckLists).
QListWidget *criteriaCheckList(QWidget *parent, const char *name, const QStringList &items);
// The check states of the first N items.
template <size_t N>
void readCheckList(const QListWidget *list, std::array<bool, N> *flags);
// A date box that writes "dd-mm-yyyy".
QDateEdit *criteriaDateEdit(QWidget *parent, const char *name, const QDate &date = QDate());
// The "Begin Date :" and "End Date :" rows of a criteria form.
struct DateRangeEdits {
    QDateEdit *begin = nullptr;
    QDateEdit *end = nullptr;
    void set(const QDate &from, const QDate &to) const;
};
DateRangeEdits addDateRange(QFormLayout *form, QWidget *parent);
// The rows of a name table (product classes, stone shapes) by name, each
// with its Seq; first an empty choice (Seq 0) for any, which Backspace
// brings back.
QComboBox *namedListCombo(Books &books, QWidget *parent, const char *name, const QString &table);
QComboBox *productClassCombo(Books &books, QWidget *parent, const char *name);
// The Seq of the chosen row; 0 none.
int productClassChoice(const QComboBox *box);

// A window's other remembered choices, in "GoldW.ini" beside its check
// lists (section: the window's class name).
QString rememberedValue(Shell &shell, const QString &section, const QString &key, const QString &fallback);
void rememberValue(Shell &shell, const QString &section, const QString &key, const QString &value);

// Row popup actions that open the window behind an account.
void openAccountCardByCode(Shell &shell, const QString &code);
void openAccountStatement(Shell &shell, int seq);

} // namespace orv

#include <QListWidget>

template <size_t N>
void orv::readCheckList(const QListWidget *list, std::array<bool, N> *flags)
{
    for (int i = 0; i < list->count() && size_t(i) < N; ++i)
        (*flags)[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
}
