/*
 * Implements the account lookup editor and the grid cell that edits account Seqs with it. The
 * editor keeps m_seq and m_rec together: take() is the one path that installs a found account
 * after checking its kind against m_accType, clearAccount() returns to 0, and setAccount(-1)
 * switches to "Many Accounts". Each of these, and proposeNextCode, emits accountChanged only when
 * the Seq really changes. Typed text reaches the books through lookupText, search, proposeNextCode
 * and offerToAdd, and refreshText redraws from the held record. The cell delegate owns a prototype
 * editor and copies its settings into every cell editor it creates.
 */
#include "AccEdit.h"

#include "accounts/AccountSave.h"
#include "posting/AccountBalances.h"
#include "posting/OpenDocument.h"
#include "shell/Rights.h"

#include <QKeyEvent>
#include <QMenu>

namespace orv {

TAccEdit::TAccEdit(Shell &shell, QWidget *parent)
    : LookupEdit(shell, parent)
{
    setObjectName(QStringLiteral("AccEdit"));
    // Typed codes are capped at 60 characters.
    setMaxLength(60);
}

TAccEdit::~TAccEdit() = default;

void TAccEdit::setShowCode(bool on)
{
    // Redraws at once so an account already held shows in the new code or number mode; typed text
    // with no account is left alone by refreshText.
    m_showCode = on;
    refreshText();
}

QString TAccEdit::AccName() const
{
    return localName(m_rec.Name, m_rec.Name2);
}

void TAccEdit::clearAccount()
{
    // Taken before the reset so the signal fires only on a real change; clearing an empty editor
    // still wipes the text but stays silent.
    const bool changed = m_seq != 0;
    m_seq = 0;
    m_rec = TAccRec();
    setText(QString());
    if (changed)
        emit accountChanged(0);
}

void TAccEdit::take(const TAccRec &acc)
{
    // Main accounts need atMain and all others atPartial in m_accType; a refused account clears
    // the editor, which signals 0 only if an account was held.
    if (!m_accType.testFlag(acc.isMain() ? atMain : atPartial)) {
        m_shell.prompt().error(t(QStringLiteral("Cannot select this type of account")));
        clearAccount();
        return;
    }
    // The record is replaced even for the same Seq so a fresh copy shows, but the signal is
    // skipped then.
    const bool changed = m_seq != acc.Seq;
    m_seq = acc.Seq;
    m_rec = acc;
    refreshText();
    if (changed)
        emit accountChanged(m_seq);
}

void TAccEdit::setAccount(int seq)
{
    // -1 is never read from the books; it only shows the "Many Accounts" text.
    if (seq == -1) {
        const bool changed = m_seq != -1;
        m_seq = -1;
        m_rec = TAccRec();
        refreshText();
        if (changed)
            emit accountChanged(-1);
        return;
    }
    TAccRec acc;
    // Only a positive Seq with the books open is read; 0, other negatives, closed books or a
    // failed read all end in clearAccount.
    if (seq > 0 && m_shell.books.isOpen() && ReadAccount(m_shell.books, seq, &acc)) {
        take(acc);
        return;
    }
    clearAccount();
}

void TAccEdit::refreshText()
{
    if (m_seq == -1) {
        setText(m_shell.tr(QStringLiteral("Many Accounts")));
        return;
    }
    if (m_seq == 0)
        return; // typed text stays as typed
    // The name is added only while the editor lacks the focus, so during editing just the code or
    // number shows; the last argument asks for the number when codes are hidden.
    setText(accountDisplayText(m_rec, m_showName && !hasFocus(), !m_showCode));
}

bool TAccEdit::lookupText()
{
    TAccRec acc;
    // Code mode looks the text up as a code, otherwise as a number; false here lets the caller go
    // on to the search window.
    if (!m_shell.books.isOpen() || !lookupAccountText(m_shell.books, text().trimmed(), m_showCode, &acc))
        return false;
    // Returns true because the text did resolve; the refusal alone is reported and the held
    // account's text comes back.
    if (acc.Inactive && !m_allowInactive) {
        m_shell.prompt().error(t(QStringLiteral("This Account is an inactive")));
        refreshText(); // the previous account stays
        return true;
    }
    // Same account again: redraw only, no signal.
    if (acc.Seq == m_seq)
        refreshText();
    else
        take(acc);
    return true;
}

InquiryCriteria TAccEdit::criteria(const QString &codeText, const QString &nameText) const
{
    InquiryCriteria c;
    c.source = InquirySource::Accounts;
    c.code = codeText;
    c.name = nameText;
    // The inquiry's type is the edit type's enum value minus one.
    c.type = int(m_editType) - 1;
    c.kinds = m_accType;
    c.allowInactive = m_allowInactive;
    c.byNumber = !m_showCode;
    return c;
}

bool TAccEdit::search(const QString &codeText, const QString &nameText, bool startAtOnce)
{
    QVector<InquiryRow> rows;
    // Only the first chosen row is used, and a non-positive Seq in it counts as no choice.
    if (!choose(criteria(codeText, nameText), false, startAtOnce, &rows))
        return false;
    if (rows.isEmpty() || rows.first().seq <= 0)
        return false;
    TAccRec acc;
    if (!ReadAccount(m_shell.books, rows.first().seq, &acc))
        return false;
    // Unlike lookupText, a refused inactive account returns false and the held account stays.
    if (acc.Inactive && !m_allowInactive) {
        m_shell.prompt().error(t(QStringLiteral("This account is an inactive")));
        return false;
    }
    take(acc);
    return true;
}

void TAccEdit::proposeNextCode()
{
    // F7 does nothing in number mode or with the books closed.
    if (!m_showCode || !m_shell.books.isOpen())
        return;
    const CodeProposal p = proposeNextAccountCode(m_shell.books, text().trimmed());
    if (!p.found)
        return;
    // The proposal is a new, unsaved account: Seq 0 and an empty record carrying only Num, so
    // AccNum reports the proposed number.
    const bool changed = m_seq != 0;
    m_seq = 0;
    m_rec = TAccRec();
    m_rec.Num = p.number;
    setText(p.code);
    setDirty(true);
    if (changed)
        emit accountChanged(0);
}

bool TAccEdit::offerToAdd()
{
    const QString code = text().trimmed();
    // Offers only for non-empty text that matches no existing code, and only when an account card
    // opener is registered.
    if (code.isEmpty() || !m_shell.books.isOpen() || FindAccountByCode(m_shell.books, code, nullptr))
        return false;
    if (!HasDocumentOpener(m_shell.books, DocumentKind::AccountCard))
        return false;
    if (!m_shell.prompt().question(t(QStringLiteral("This account does not exists")) + QLatin1Char('\n') + t(QStringLiteral("Do you want to add?."))))
        return false;
    return OpenDocument(m_shell.books, int(DocumentKind::AccountCard), code);
}

void TAccEdit::openAccountCard()
{
    // A held account opens by its stored code; otherwise the typed text goes along so the card can
    // start a new account with it.
    OpenDocument(m_shell.books, int(DocumentKind::AccountCard), m_seq > 0 ? m_rec.Code : text().trimmed());
}

void TAccEdit::openStatement()
{
    // Only a real account has a statement; 0 and -1 do nothing.
    if (m_seq > 0)
        OpenDocument(m_shell.books, int(DocumentKind::AccountStatement), m_seq);
}

bool TAccEdit::resolvesTyped() const
{
    // Never for "Many Accounts", so leaving the editor does not overwrite -1 with a lookup.
    return (m_showName || m_inGrid) && m_seq != -1;
}

void TAccEdit::searchTyped(const QString &typed)
{
    // The typed text becomes the name criterion and the search starts at once.
    search(QString(), typed, true);
}

void TAccEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is dropped so keypad keys count as plain ones.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // F8 adds accounts by code, and only where the name is shown.
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F8 && !(m_showCode && m_showName))
        return;
    // Ctrl+A opens the statement here, before the base editor sees the key.
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_A) {
        openStatement();
        return;
    }
    LookupEdit::keyPressEvent(event);
}

QMenu *TAccEdit::createPopup(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("AccEditPopup"));
    menu->setLayoutDirection(m_shell.arabic() ? Qt::RightToLeft : Qt::LeftToRight);
    QAction *card = menu->addAction(t(QStringLiteral("Account Card")), this, &TAccEdit::openAccountCard);
    card->setObjectName(QStringLiteral("AccountCardItem"));
    card->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    // The card item needs a registered opener; the statement item also needs a real account.
    card->setEnabled(HasDocumentOpener(m_shell.books, DocumentKind::AccountCard));
    QAction *statement = menu->addAction(t(QStringLiteral("Account Statement")), this, &TAccEdit::openStatement);
    statement->setObjectName(QStringLiteral("AccountStatementItem"));
    statement->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    statement->setEnabled(m_seq > 0 && HasDocumentOpener(m_shell.books, DocumentKind::AccountStatement));
    // Empty criteria, and the search window does not start at once.
    QAction *find = menu->addAction(t(QStringLiteral("Search...")), this, [this] { search(QString(), QString(), false); });
    find->setObjectName(QStringLiteral("SearchItem"));
    find->setShortcut(QKeySequence(QStringLiteral("F2")));
    find->setEnabled(m_shell.books.isOpen());
    return menu;
}

// ---- grid cell --------------------------------------------------------------

TOvcTCAccNum::TOvcTCAccNum(Shell &shell, QObject *parent)
    : LookupCellDelegate(shell, parent)
    , m_prototype(std::make_unique<TAccEdit>(shell))
{
}

TOvcTCAccNum::~TOvcTCAccNum() = default;

// Cells store only a Seq, so each paint reads the account from the books and follows the
// prototype's ShowName and ShowCode.
QString TOvcTCAccNum::displayText(const QVariant &value, const QLocale &) const
{
    return accountDisplayText(m_shell.books, value.toInt(), m_prototype->ShowName(), !m_prototype->ShowCode());
}

QWidget *TOvcTCAccNum::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Code mode, accepted kinds and edit type are copied here; the other shared settings are left
    // to setUpCellEditor.
    auto *e = new TAccEdit(m_shell, parent);
    const TAccEdit &p = *m_prototype;
    e->setShowCode(p.ShowCode());
    e->setAccType(p.AccType());
    e->setEditType(p.EditType());
    setUpCellEditor(e, p);
    return e;
}

bool TOvcTCAccNum::resolveOnKey(LookupEdit *editor, QKeyEvent *key) const
{
    // Return, Enter, Tab and Backtab are the only keys handled; any other returns false.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Tab
        && key->key() != Qt::Key_Backtab)
        return false;
    // The typed text is resolved as if the editor were left, and true reports the key as handled.
    editor->resolveOnLeave();
    return true;
}

} // namespace orv
