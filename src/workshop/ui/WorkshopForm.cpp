#include "WorkshopForm.h"

#include "shell/Books.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"
#include "store/ConstantsBlock.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace orv::workshop_ui {

QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals, double low)
{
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
    l->setObjectName(field->objectName() + QStringLiteral("L"));
    form->addRow(l, field);
    return l;
}

CommandBar fillCommandBar(QWidget *bar, QHBoxLayout *buttons, bool addModifyDelete, bool post)
{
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
