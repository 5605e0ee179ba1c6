/*
 * Builds the widgets the workshop document windows share (number boxes, currency, carat and store
 * lists, named form rows, partial-account edits, the command bar) and wires a TWorkshopForm's bar
 * and keys to its navigate() and command callbacks. fillCommandBar only creates, names and lays
 * out the buttons; commandBar calls it and then connects every button, so a form that wants
 * working buttons goes through commandBar. keyPressEvent handles Ctrl+arrows and Enter itself and
 * hands every other key to TDefForm.
 */
#include "WorkshopForm.h"

#include "accounts/Inquiry.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/EntryF.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/ConstantsBlock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

namespace orv::workshop_ui {

QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals, double low)
{
    // The range runs from `low` to 1e10; with the default `low` of 0 negative values cannot be
    // typed.
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    e->setRange(low, 1e10);
    e->setGroupSeparatorShown(true);
    return e;
}

QComboBox *currencyList(Books &books, QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    const ConstantsBlock &block = books.settings().block;
    // The loop stops at the first empty name, so a gap in the defined currencies hides every later
    // one. The item data is the index i, which recordRateOnExit reads back through currentData and
    // skips when it is 0.
    for (int i = 0; i < ConstantsBlock::kCurrencyCount; ++i) {
        const QString n = block.currencyName(i);
        if (n.isEmpty())
            break;
        c->addItem(n, i);
    }
    style::setTag(c, style::kTagUntranslatedItems);
    return c;
}

QComboBox *caratList(Books &books, QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    const ConstantsBlock &block = books.settings().block;
    // Indexes 0 to 100 inclusive give at most 101 items, and, as with currencies, the first empty
    // name ends the list.
    for (int i = 0; i <= 100; ++i) {
        const CaratRecord r = block.carat(i);
        if (r.name.isEmpty())
            break;
        c->addItem(r.name, i);
    }
    style::setTag(c, style::kTagUntranslatedItems);
    return c;
}

QComboBox *storeList(Books &books, QWidget *parent, const char *name, QLabel *label)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // std::max keeps at least one item even when StoresCount is 0 or negative, so the combo always
    // has a current index. Items carry no data, so the store is read as the combo's index.
    const int stores = std::max(1, books.settings().StoresCount);
    for (int i = 0; i < stores; ++i)
        c->addItem(books.settings().block.storeName(i));
    style::setTag(c, style::kTagUntranslatedItems);
    if (stores < 2) {
        c->hide();
        if (label)
            label->hide();
    }
    return c;
}

QLabel *addRow(QFormLayout *form, QWidget *parent, const QString &caption, QWidget *field)
{
    auto *l = new QLabel(caption, parent);
    // The label's name is the field's name plus "L", so "RateE" gives "RateEL"; the field must be
    // named before it is passed in.
    l->setObjectName(field->objectName() + QStringLiteral("L"));
    form->addRow(l, field);
    return l;
}

QSpinBox *numberRow(QFormLayout *form, QWidget *parent)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QStringLiteral("NumE"));
    // The number accepts any non-negative 32-bit value.
    e->setRange(0, std::numeric_limits<qint32>::max());
    addRow(form, parent, QStringLiteral("Num :"), e);
    return e;
}

QDateEdit *dateRow(QFormLayout *form, QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QStringLiteral("DateE"));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    addRow(form, parent, QStringLiteral("Date :"), e);
    return e;
}

QLineEdit *remarksRow(QFormLayout *form, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("RemarksE"));
    e->setMaxLength(50);
    addRow(form, parent, QStringLiteral("Remarks :"), e);
    return e;
}

TAccEdit *accountEdit(Shell &shell, QWidget *parent, const char *name, TEditType type, bool allowInactive)
{
    auto *e = new TAccEdit(shell, parent);
    e->setObjectName(QLatin1String(name));
    // Every edit made here is restricted to partial accounts; `type` only chooses which list it
    // edits.
    e->setAccType(TAccType(atPartial));
    e->setEditType(type);
    e->setAllowInactive(allowInactive);
    return e;
}

CommandBar fillCommandBar(QWidget *bar, QHBoxLayout *buttons, bool addModifyDelete, bool post)
{
    // Each call appends its button at once, so the order of the calls below is the bar's
    // left-to-right order. An empty text leaves whatever text the TWorkBitBtn constructor set.
    auto button = [&](TWorkBtnType type, const char *name, const QString &text) {
        auto *b = new TWorkBitBtn(type, bar);
        b->setObjectName(QLatin1String(name));
        if (!text.isEmpty())
            b->setText(text);
        buttons->addWidget(b);
        return b;
    };
    CommandBar c;
    c.first = button(TWorkBtnType::btCustom, "FirstB", QStringLiteral("|<"));
    c.prior = button(TWorkBtnType::btCustom, "PriorB", QStringLiteral("<"));
    c.next = button(TWorkBtnType::btCustom, "NextB", QStringLiteral(">"));
    c.last = button(TWorkBtnType::btCustom, "LastB", QStringLiteral(">|"));
    // The stretch separates the four navigation buttons on the left from the command buttons on
    // the right.
    buttons->addStretch(1);
    c.entry = button(TWorkBtnType::btCustom, "EntryB", QStringLiteral("Entr&y"));
    c.newB = button(TWorkBtnType::btNew, "NewB", QStringLiteral("&New"));
    if (addModifyDelete) {
        c.add = button(TWorkBtnType::btAdd, "AddB", QStringLiteral("&Add"));
        c.modify = button(TWorkBtnType::btModify, "ModifyB", QStringLiteral("&Modify"));
        c.remove = button(TWorkBtnType::btDelete, "DeleteB", QStringLiteral("&Delete"));
    } else {
        c.add = button(TWorkBtnType::btAdd, "SaveB", QStringLiteral("&Save"));
    }
    if (post)
        c.post = button(TWorkBtnType::btCustom, "PostB", QStringLiteral("&Post"));
    c.exit = button(TWorkBtnType::btCustom, "ExitB", QStringLiteral("&Exit"));
    return c;
}

} // namespace orv::workshop_ui

namespace orv {

using namespace workshop_ui;

CommandBar TWorkshopForm::commandBar(QWidget *bar, QHBoxLayout *buttons, bool addModifyDelete, bool post,
                                     const Commands &commands)
{
    CommandBar c = fillCommandBar(bar, buttons, addModifyDelete, post);
    const std::pair<TWorkBitBtn *, RecordMove> moves[] = {
        {c.first, RecordMove::First}, {c.prior, RecordMove::Prior}, {c.next, RecordMove::Next}, {c.last, RecordMove::Last}};
    for (const auto &[button, move] : moves)
        connect(button, &QPushButton::clicked, this, [this, move = move] { navigate(move); });
    connect(c.entry, &QPushButton::clicked, this, [this, entry = commands.entry] {
        // The entry window opens only when the form supplied an entry callback and it returns a
        // non-zero number.
        if (const int number = entry ? entry() : 0)
            TEntryF::openEntry(this->shell(), number);
    });
    const std::pair<TWorkBitBtn *, std::function<void()>> actions[] = {
        {c.newB, commands.newDocument}, {c.add, commands.add},   {c.modify, commands.modify},
        {c.remove, commands.remove},    {c.post, commands.post},
    };
    for (const auto &[button, action] : actions)
        if (button && action)
            connect(button, &QPushButton::clicked, this, action);
    connect(c.exit, &QPushButton::clicked, this, &QDialog::close);
    return c;
}

void TWorkshopForm::recordRateOnExit(QDoubleSpinBox *rate, QComboBox *currency, QDateEdit *date)
{
    connect(rate, &QDoubleSpinBox::editingFinished, this, [this, rate, currency, date] {
        const int cur = currency->currentData().toInt();
        // Currency index 0 is never recorded. The comparison is exact, so any difference from
        // RateAtDate on the chosen date, however small, leads to ConfirmRateChange.
        if (cur != 0 && rate->value() != RateAtDate(books(), cur, date->date()))
            ConfirmRateChange(books(), cur, date->date(), rate->value());
    });
}

void TWorkshopForm::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        // Down goes to First and Up to Last; each handled key returns without reaching TDefForm.
        case Qt::Key_Down: navigate(RecordMove::First); return;
        case Qt::Key_Left: navigate(RecordMove::Prior); return;
        case Qt::Key_Right: navigate(RecordMove::Next); return;
        case Qt::Key_Up: navigate(RecordMove::Last); return;
        default: break;
        }
    }
    // Return and Enter move focus forward, or backward with Shift, only when enterMovesFocus()
    // allows it; a subclass returning false lets the key fall through to TDefForm.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterMovesFocus()) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TDefForm::keyPressEvent(event);
}

} // namespace orv
