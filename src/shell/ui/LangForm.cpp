/*
 * Translates and mirrors the system's windows. applyLanguage() walks every widget of the root's
 * own window and translates its captions according to its widget type. In Arabic it sets the root
 * right-to-left and pins the left-to-right exceptions, then fixes the date format and translates
 * the actions. TLangForm runs this once, either when the subclass calls it or on first show.
 * TDefForm adds the style sheet and a default parent of the main window. Its done() first asks
 * canClose(), then saves the check lists, then closes.
 */
#include "LangForm.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>

namespace orv {

namespace {

bool qtInternal(const QObject *o)
{
    // Qt names its own helper children with a "qt_" prefix, such as scroll area viewports.
    return o->objectName().startsWith(QLatin1String("qt_"));
}

bool keepsCaption(const QWidget *w)
{
    // Only tags 991, 992 and 999 among the named values are above 990; tags 666 and 888 are still
    // translated.
    return style::tag(w) > style::kTagUntranslated;
}

bool staysLeftToRight(const QWidget *w)
{
    const int tag = style::tag(w);
    // QDateEdit derives from QDateTimeEdit, so date edits match here too.
    return qobject_cast<const QDateTimeEdit *>(w) || w->property("pathEdit").toBool()
           || tag == style::kTagUntranslatedItems || tag == style::kTagLeftToRight1
           || tag == style::kTagLeftToRight2;
}

// Only headings that were set are translated: a model's default headings
// are numbers.
void translateHeaders(QAbstractItemModel *model, Translator &tr)
{
    // Only a QStandardItemModel exposes header items to rewrite; views on any other model keep
    // their headings.
    auto *items = qobject_cast<QStandardItemModel *>(model);
    if (!items)
        return;
    for (int c = 0; c < items->columnCount(); ++c)
        if (QStandardItem *h = items->horizontalHeaderItem(c))
            h->setText(tr.translate(h->text()));
}

void translateWidget(QWidget *w, Translator &tr)
{
    // Tooltips are translated even when the caption is kept.
    if (!w->toolTip().isEmpty())
        w->setToolTip(tr.translate(w->toolTip()));
    const bool keep = keepsCaption(w);
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // Rich-text labels are skipped because their markup would be passed to the dictionary as
        // the lookup text.
        if (!keep && !label->text().isEmpty() && label->textFormat() != Qt::RichText)
            label->setText(tr.translate(label->text()));
        // With AlignAbsolute a Tag 999 label keeps its physical side under right-to-left; for
        // example, AlignLeft stays on the left.
        if (tr.arabic() && style::tag(w) == style::kTagOwnAlignment)
            label->setAlignment(label->alignment() | Qt::AlignAbsolute);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (!keep)
            button->setText(tr.translate(button->text()));
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        if (!keep)
            group->setTitle(tr.translate(group->title()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // For a line edit only the placeholder is translated; the text it holds is left as it is.
        if (!edit->placeholderText().isEmpty())
            edit->setPlaceholderText(tr.translate(edit->placeholderText()));
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (!keep && style::tag(w) != style::kTagUntranslatedItems)
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, tr.translate(combo->itemText(i)));
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            // Tab texts are translated whatever the tag.
            tabs->setTabText(i, tr.translate(tabs->tabText(i)));
            if (!tabs->tabToolTip(i).isEmpty())
                tabs->setTabToolTip(i, tr.translate(tabs->tabToolTip(i)));
        }
    } else if (auto *box = qobject_cast<QToolBox *>(w)) {
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, tr.translate(box->itemText(i)));
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        if (!keep)
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText(tr.translate(list->item(i)->text()));
    } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        QTreeWidgetItem *h = tree->headerItem();
        // A tree may have no header item, which the loop condition covers.
        for (int c = 0; h && c < h->columnCount(); ++c)
            h->setText(c, tr.translate(h->text(c)));
    } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
        for (int c = 0; c < table->columnCount(); ++c)
            if (QTableWidgetItem *h = table->horizontalHeaderItem(c))
                h->setText(tr.translate(h->text()));
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        // This branch is reached only by views that match none of the classes above, since those
        // also derive from QAbstractItemView and are tested first. Header views are views too and
        // are skipped.
        if (!qobject_cast<QHeaderView *>(w))
            translateHeaders(view->model(), tr);
    }
}

} // namespace

void translateActions(QWidget *root, Translator &tr)
{
    // findChildren searches recursively, so actions owned by menus nested under root are included.
    const auto actions = root->findChildren<QAction *>();
    for (QAction *a : actions) {
        if (a->isSeparator() || qtInternal(a) || a->property("tag").toInt() > style::kTagUntranslated)
            continue;
        if (!a->text().isEmpty())
            a->setText(tr.translate(a->text()));
        if (!a->toolTip().isEmpty() && a->toolTip() != a->text())
            a->setToolTip(tr.translate(a->toolTip()));
    }
}

void applyLanguage(QWidget *root, Translator &tr)
{
    if (!root->windowTitle().isEmpty())
        root->setWindowTitle(tr.translate(root->windowTitle()));
    // Children inherit this direction unless they set their own, so in English no widget needs
    // resetting.
    root->setLayoutDirection(tr.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Popups (a combo box's list) and other windows translate themselves.
        if (qtInternal(w) || w->window() != root->window())
            continue;
        translateWidget(w, tr);
        if (tr.arabic() && staysLeftToRight(w))
            w->setLayoutDirection(Qt::LeftToRight);
        // Dates are shown and typed as dd-mm-yyyy everywhere; set once the
        // edit reads left-to-right, as a mirrored edit reverses its format.
        if (auto *date = qobject_cast<QDateEdit *>(w))
            date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    }
    // Actions are translated last, after all widgets.
    translateActions(root, tr);
}

// ---- TLangForm ----------------------------------------------------------------

TLangForm::TLangForm(Shell &shell, QWidget *parent)
    : QDialog(parent)
    , m_shell(shell)
{
    // Children inherit the dialog's font unless they set their own.
    setFont(style::systemFont());
}

void TLangForm::applyLanguage()
{
    // The guard keeps texts that are already translated from going through the dictionary a second
    // time.
    if (m_applied)
        return;
    m_applied = true;
    orv::applyLanguage(this, m_shell.translator);
}

QString TLangForm::formClassName() const
{
    // For example, "orv::TLangDicF" has its last "::" at index 3, and mid(5) gives "TLangDicF".
    QString name = QString::fromLatin1(metaObject()->className());
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

void TLangForm::showEvent(QShowEvent *event)
{
    // Translation runs before the base show so that the first paint already shows the translated
    // texts.
    applyLanguage();
    QDialog::showEvent(event);
}

// ---- TDefForm -------------------------------------------------------------------

TDefForm::TDefForm(Shell &shell, QWidget *parent)
    : TLangForm(shell, parent ? parent : shell.mainWindow.data())
{
    // A style sheet set on the dialog cascades to all its children, including the tag 666 bars.
    setStyleSheet(style::formStyleSheet());
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

QList<QListWidget *> TDefForm::checkLists() const
{
    QList<QListWidget *> out;
    const auto lists = findChildren<QListWidget *>();
    for (QListWidget *l : lists) {
        // The object name is part of the key in the file, so unnamed lists are skipped. Only the
        // first item's flag decides whether a list counts as checkable.
        if (l->objectName().isEmpty() || l->count() == 0)
            continue;
        if (l->item(0)->flags() & Qt::ItemIsUserCheckable)
            out << l;
    }
    return out;
}

void TDefForm::saveCheckLists()
{
    // All lists share one file and are told apart by form class name and list name.
    const QString file = shell().checkListFile();
    for (QListWidget *l : checkLists()) {
        QVector<bool> states;
        for (int i = 0; i < l->count(); ++i)
            states << (l->item(i)->checkState() == Qt::Checked);
        saveCheckList(file, formClassName(), l->objectName(), states);
    }
}

void TDefForm::loadCheckLists()
{
    const QString file = shell().checkListFile();
    for (QListWidget *l : checkLists()) {
        if (style::tag(l) == style::kTagUntranslatedItems)
            continue;
        const QVector<bool> states = loadCheckList(file, formClassName(), l->objectName(), l->count());
        // Both counts bound the loop, so items beyond the stored states keep the state they
        // already have.
        for (int i = 0; i < l->count() && i < states.size(); ++i)
            l->item(i)->setCheckState(states[i] ? Qt::Checked : Qt::Unchecked);
    }
}

QFrame *TDefForm::newButtonBar(QHBoxLayout **buttons)
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("BotPanel"));
    // Tag 666 matches the QFrame[tag="666"] selectors, which give the dark background and white
    // text.
    style::setTag(bar, style::kTagDarkPanel);
    bar->setAutoFillBackground(true);
    *buttons = new QHBoxLayout(bar);
    return bar;
}

QFrame *TDefForm::newDisplayBar(const std::function<void()> &display)
{
    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    auto *displayB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    displayB->setObjectName(QStringLiteral("DisplayB"));
    displayB->setText(QStringLiteral("&Display"));
    // As the default button, it is triggered when Enter is pressed.
    displayB->setDefault(true);
    auto *cancelB = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
    cancelB->setObjectName(QStringLiteral("CancelB"));
    cancelB->setText(QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(displayB);
    buttons->addWidget(cancelB);
    connect(displayB, &QPushButton::clicked, this, display);
    // QDialog's close event calls reject(), which ends in done(), so canClose() and saving the
    // check lists apply here too.
    connect(cancelB, &QPushButton::clicked, this, &QDialog::close);
    return bar;
}

void TDefForm::done(int result)
{
    // A refusal returns before anything is saved, and the window stays open.
    if (!canClose())
        return;
    // States are saved while the lists still exist, before the base done() hides the window, which
    // WA_DeleteOnClose then frees.
    saveCheckLists();
    QDialog::done(result);
}

} // namespace orv
