/*
 * Gives the gold and metal cards their code box, their key handling and their number fields. The
 * code box created by makeCodeEdit is watched by eventFilter. When the user leaves it after
 * typing, codeExit shows the stored item for that code, or leaves the code typed for a new item.
 * Add, Modify and the change check all go through store, which hands the fields to the card's
 * storeShown. After a successful Add or Modify, store starts a new item through startFresh. While
 * that runs, m_quiet keeps the change check from asking to save what was just stored.
 */
#include "StockCardForm.h"

#include "shell/SaveChanges.h"
#include "shell/ui/FormStyle.h"

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace orv {

TStockCardForm::TStockCardForm(Shell &shell, const CardSpec &config, QWidget *parent)
    : TCardForm(shell, config, parent)
{
}

TStockCardForm::~TStockCardForm() = default;

QLineEdit *TStockCardForm::makeCodeEdit(QWidget *parent)
{
    m_codeE = new QLineEdit(parent);
    m_codeE->setObjectName(QStringLiteral("CodeE"));
    m_codeE->setMaxLength(9);
    style::setTag(m_codeE, style::kTagLeftToRight1);
    // The form filters the code box's events, so eventFilter sees it lose focus and can take
    // Ctrl-arrow presses typed in it.
    m_codeE->installEventFilter(this);
    return m_codeE;
}

bool TStockCardForm::openWithCode(const QString &code)
{
    // When the card cannot open, the code is never put in the box and the caller gets false.
    if (!openCard())
        return false;
    if (!code.isEmpty()) {
        m_codeE->setText(code);
        // The code is handled as if the user had typed it and left the box: a stored code shows
        // its item, and an unknown one stays typed.
        codeExit();
    }
    return true;
}

void TStockCardForm::codeExit()
{
    const QString code = m_codeE->text().trimmed();
    // Nothing happens for an empty code, for closed books, or for the code already shown; the
    // comparison ignores case, so "ab1" over a shown "AB1" reloads nothing.
    if (code.isEmpty() || !books().isOpen() || code.compare(storedCode(), Qt::CaseInsensitive) == 0)
        return;
    // Unknown: the code stays typed and the card describes a new item.
    showKey(code);
}

bool TStockCardForm::store(bool modify, bool thenNew)
{
    if (!books().isOpen() || !storeShown(modify))
        return false;
    // The change check stores with thenNew false, so the saved item stays on screen instead of
    // being replaced by a blank one.
    if (thenNew)
        startFresh();
    return true;
}

void TStockCardForm::startFresh()
{
    // m_quiet makes checkPendingChanges answer true at once while the new item is set up, so
    // fields that were just stored are not offered for saving again.
    m_quiet = true;
    newRecord();
    m_quiet = false;
}

bool TStockCardForm::addRecord()
{
    return store(false, true);
}

bool TStockCardForm::modifyRecord()
{
    // Seq 0 marks an item not yet stored, so Modify refuses it without touching the books.
    return currentSeq() != 0 && store(true, true);
}

bool TStockCardForm::deleteRecord()
{
    if (currentSeq() == 0 || !books().isOpen() || !deleteStored(currentSeq()))
        return false;
    startFresh();
    return true;
}

bool TStockCardForm::checkPendingChanges()
{
    // True lets the caller go on: with no pending change, with closed books, or during startFresh.
    if (m_quiet || !books().isOpen() || !differsFromStored())
        return true;
    // The save offered modifies the shown item when it has a Seq and adds it otherwise, and it
    // leaves that item shown.
    return AskSaveChanges(books(), [this] { return store(currentSeq() != 0, false); });
}

// Ctrl with the arrows walks the items, as Alt does.
void TStockCardForm::keyPressEvent(QKeyEvent *event)
{
    if (!navigationKey(event, Qt::ControlModifier))
        TCardForm::keyPressEvent(event);
}

bool TStockCardForm::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl-arrow presses in any watched field are consumed here as well, so the field does not
    // also act on them.
    if (event->type() == QEvent::KeyPress && navigationKey(static_cast<QKeyEvent *>(event), Qt::ControlModifier))
        return true;
    // The user leaving a code typed since it was shown; a message box or
    // another window taking the focus is not leaving.
    if (watched == m_codeE && event->type() == QEvent::FocusOut && m_codeE->isModified()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Clearing the flag first means one typing triggers codeExit once, not again on each
            // later focus-out.
            m_codeE->setModified(false);
            codeExit();
        }
    }
    return TCardForm::eventFilter(watched, event);
}

QLineEdit *TStockCardForm::readOnlyNumber(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style::setTag(e, style::kTagLeftToRight1);
    e->setMinimumWidth(100);
    return e;
}

QDoubleSpinBox *TStockCardForm::numberBox(QWidget *parent, int decimals)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setDecimals(decimals);
    // The range starts at 0, so a negative number cannot be typed.
    s->setRange(0, 999999999);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Written as the boxes shown only write theirs, in both languages.
    s->setLocale(QLocale(QLocale::English));
    // Values are written with English group separators, for example 1234567.5 with two decimals
    // shows as 1,234,567.50.
    s->setGroupSeparatorShown(true);
    style::setTag(s, style::kTagLeftToRight1);
    s->setMinimumWidth(100);
    return s;
}

// For example, with a box of 2 decimals and a loaded 1.2345, the box shows 1.23: while it still
// reads 1.23 the result is 1.2345, and once the user types 1.24 the result is 1.24.
double TStockCardForm::typedOr(const QDoubleSpinBox *box, double loaded)
{
    // Rounded as the box rounds what it is given.
    return QString::number(loaded, 'f', box->decimals()).toDouble() == box->value() ? loaded : box->value();
}

QString TStockCardForm::number(double v, int decimals) const
{
    // Uses the same English locale as numberBox, so 1234.5 with 2 decimals gives "1,234.50" in
    // either interface language.
    return QLocale(QLocale::English).toString(v, 'f', decimals);
}

} // namespace orv
