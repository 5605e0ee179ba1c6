/*
 * Holds the account card's logic without its window: proposals for a new account's number and
 * father, the father rules and checks, and saving and deleting a FileAcc row with its FileAccHlp
 * copy and its place in the father tree. Add and Modify pass through saveFromCard, which applies
 * the father rules, validates the account and then opens one PostingUnit. Inside it, StoreAccount
 * writes the account and AppendAudit records the change before the commit. When an account changes
 * father, StoreAccount takes its balances out of the old chain and drops it from the old father's
 * Subs before the write. It joins the new father only afterwards, once a new account's Seq exists.
 */
#include "AccountSave.h"

#include "posting/PostingAudit.h"

#include "posting/AccountBalances.h"
#include "posting/Posting.h"
#include "shell/Books.h"
#include "shell/CardTable.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Cursor.h"

namespace orv {

namespace {

const QString kFileAcc = QStringLiteral("FileAcc");
const QString kFileAccHlp = QStringLiteral("FileAccHlp");

// Opens FileAcc on the named index and looks up one key. A null `out` turns this into an existence
// test.
bool findBy(Books &books, const QString &index, const QVariant &key, TAccRec *out)
{
    Cursor c(books.db(), kFileAcc, index);
    if (!c.open() || !c.findKey({key}))
        return false;
    if (out)
        *out = accountFromCursor(c);
    return true;
}

void say(Books &books, const char *text)
{
    books.prompt().error(books.tr(QLatin1String(text)));
}

// True when `candidate` is `seq` or lies under it.
bool isSelfOrDescendant(Books &books, int seq, int candidate)
{
    // Walks up the father chain from `candidate` until it reaches 0 or `seq`. For example, seq 5
    // and candidate 12, whose father is 7 with father 5, returns true. The step limit of kMaxSubs
    // * 64 ends the walk if the stored chain loops.
    int at = candidate;
    for (int steps = 0; at != 0 && steps <= kMaxSubs * 64; ++steps) {
        if (at == seq)
            return true;
        at = FatherOf(books, at);
    }
    return false;
}

bool writeSearchCopy(Books &books, const TAccRec &acc)
{
    Cursor c(books.db(), kFileAccHlp, QStringLiteral("AccSeqIdx"));
    if (!c.open())
        return false;
    // Updates the row keyed by the account's Seq when one exists, and inserts one otherwise. The
    // write fails if any step fails.
    const bool ok = (c.findKey({acc.Seq}) ? c.edit() : c.insert()) && accountSearchBinding().write(acc, c) && c.post();
    if (!ok)
        qWarning("Cannot write the search copy of account %d: %s", acc.Seq, qPrintable(c.lastError()));
    return ok;
}

} // namespace

TAccRec AccountOfCard(const CardRecord &record)
{
    return record.read(accountFromCursor);
}

bool FindAccountByCode(Books &books, const QString &code, TAccRec *out)
{
    // An empty code never matches, and no lookup is made for it.
    return !code.isEmpty() && findBy(books, QStringLiteral("CodeIdx"), code, out);
}

int ProposeAccountNumber(Books &books, const QString &code)
{
    // No proposal (0) for an empty code, a code already in use, or an empty FileAcc.
    if (code.isEmpty() || FindAccountByCode(books, code, nullptr) || books.db().rowCount(kFileAcc) <= 0)
        return 0;
    bool ok = false;
    const int whole = code.toInt(&ok);
    // A code that reads as a whole number proposes itself: "1203" gives 1203.
    if (ok && whole != 0)
        return whole;
    // Otherwise the first character is a prefix and the rest a number. The previous code keeps the
    // same width with zero padding: "A0105" looks up "A0104" and proposes that account's Num + 1.
    // A rest that is 0 or not a number gives 0.
    const QString rest = code.mid(1);
    int n = rest.toInt(&ok);
    if (!ok)
        n = 0;
    if (n < 1)
        return 0; // no code comes before it
    const QString previous = code.left(1) + QStringLiteral("%1").arg(n - 1, int(rest.size()), 10, QLatin1Char('0'));
    TAccRec before;
    if (!FindAccountByCode(books, previous, &before))
        return 0;
    return before.Num + 1;
}

int ProposeFather(Books &books, int accountNumber)
{
    if (accountNumber <= 0)
        return 0;
    const QString digits = QString::number(accountNumber);
    // Tries ever shorter leading digits, longest first; the first main account found wins. A
    // one-digit number tries nothing and gives 0.
    for (qsizetype len = digits.size() - 1; len > 0; --len) {
        TAccRec father;
        // Only a main account can be a father.
        if (findBy(books, QStringLiteral("NumIdx"), digits.left(len).toInt(), &father) && father.isMain())
            return father.Seq;
    }
    return 0;
}

bool CheckFather(Books &books, TAccRec &acc)
{
    TAccRec father;
    // True when there is no father, when the father cannot be read, or when it has fewer than
    // kMaxSubs children; only a full father is cleared.
    if (acc.Father == 0 || !ReadAccount(books, acc.Father, &father) || father.SubCount < kMaxSubs)
        return true;
    acc.Father = 0;
    say(books, "This is account full of accounts!");
    return false;
}

void ApplyFatherRules(Books &books, TAccRec &acc)
{
    TAccRec father;
    if (acc.Father != 0 && ReadAccount(books, acc.Father, &father))
        acc.PostTo = father.PostTo;
    // Any security level other than 1 becomes 0.
    if (acc.Private != 1)
        acc.Private = 0;
}

bool ValidateAccount(Books &books, const TAccRec &acc, bool adding)
{
    if (acc.Code.trimmed().isEmpty()) {
        say(books, "Enter Code");
        return false;
    }
    if (acc.Num == 0) {
        say(books, "Enter Account No.");
        return false;
    }
    if (!acc.isMain() && acc.Father == 0) {
        say(books, "Enter Father Account");
        return false;
    }
    TAccRec other;
    // Codes are checked for duplicates only when adding.
    if (adding && FindAccountByCode(books, acc.Code, &other)) {
        say(books, "Duplicated record !");
        return false;
    }
    // An account number may not be used twice: when adding, any match fails; when modifying, only
    // a match on another Seq fails.
    if (findBy(books, QStringLiteral("NumIdx"), acc.Num, &other) && (adding || other.Seq != acc.Seq)) {
        say(books, "Check Account No ! is already exists");
        return false;
    }
    // What the card's controls prevent, checked here for every caller: the
    // father is a main account, the tree has no loop, and an account with
    // children stays a main account.
    TAccRec father;
    if (acc.Father != 0 && (!ReadAccount(books, acc.Father, &father) || !father.isMain())) {
        say(books, "The father account must be a main account.");
        return false;
    }
    // The loop check runs only on Modify, since an account being added has no descendants yet.
    if (!adding && acc.Father != 0 && isSelfOrDescendant(books, acc.Seq, acc.Father)) {
        say(books, "An account cannot be placed under itself or one of its sub-accounts.");
        return false;
    }
    TAccRec stored;
    // The stored record decides whether children exist, so turning a main account with children
    // into another kind is refused.
    if (!adding && !acc.isMain() && ReadAccount(books, acc.Seq, &stored) && stored.SubCount > 0) {
        say(books, "An account that has sub-accounts must stay a main account.");
        return false;
    }
    return true;
}

bool StoreAccount(PostingUnit &unit, TAccRec &acc)
{
    Books &books = unit.books();
    if (acc.Code.trimmed().isEmpty()) {
        say(books, "Please insert Code.");
        return false;
    }
    TAccRec stored;
    // A Seq of 0 means a new account. It counts as moving, so the join step below attaches it to
    // its father.
    const bool exists = acc.Seq != 0;
    if (exists && !ReadAccount(books, acc.Seq, &stored))
        return false;
    const int oldFather = exists ? stored.Father : 0;
    const bool moves = !exists || oldFather != acc.Father;
    // Only an existing account that changes father leaves first: its stored balances come out of
    // the old chain (false), and it is removed from the old father's Subs.
    if (exists && moves) {
        if (!MoveAccountBalances(books, oldFather, stored, false))
            return false;
        if (oldFather != 0 && !RemoveSubAccount(books, oldFather, acc.Seq))
            return false;
    }

    Cursor c(books.db(), kFileAcc, QStringLiteral("SeqIdx"));
    if (!c.open())
        return false;
    const bool started = exists ? (c.findKey({acc.Seq}) && c.edit()) : c.insert();
    // Writes only the identity fields; on failure the cursor's pending edit or insert is
    // cancelled.
    if (!started || !accountIdentityToCursor(acc, c) || !c.post()) {
        qWarning("Cannot write account %s: %s", qPrintable(acc.Code), qPrintable(c.lastError()));
        c.cancel();
        return false;
    }
    // Read back so that a new account carries the Seq assigned on insert into the search copy and
    // the steps below.
    acc.Seq = c.asInt(QStringLiteral("Seq"));
    if (!writeSearchCopy(books, acc))
        return false;

    if (moves && acc.Father != 0) {
        TAccRec fresh;
        // The account is read again before its balances are added to the new chain (true), so
        // MoveAccountBalances gets the stored balances.
        if (!AddSubAccount(books, acc.Father, acc.Seq) || !ReadAccount(books, acc.Seq, &fresh)
            || !MoveAccountBalances(books, acc.Father, fresh, true))
            return false;
    }
    // acc is replaced by the stored record, so the caller sees its Seq and balances.
    return ReadAccount(books, acc.Seq, &acc);
}

namespace {

// The card's own fields, as the trail shows them; balances are the
// documents' business.
const QStringList kAuditAccountFields = {
    QStringLiteral("Name"),   QStringLiteral("Name2"),    QStringLiteral("Kind"),    QStringLiteral("Father"),
    QStringLiteral("Type"),   QStringLiteral("PostTo"),   QStringLiteral("Cur"),     QStringLiteral("Carat"),
    QStringLiteral("Tel"),    QStringLiteral("Tel2"),     QStringLiteral("Fax"),     QStringLiteral("Email"),
    QStringLiteral("Address"), QStringLiteral("City"),    QStringLiteral("Zip"),     QStringLiteral("Country"),
    QStringLiteral("Title"),  QStringLiteral("Suffix"),   QStringLiteral("Remarks"), QStringLiteral("Inactive"),
    QStringLiteral("Private"), QStringLiteral("bbCash"), QStringLiteral("bRate"),  QStringLiteral("bbGold")};

// Add and Modify after their rights: the father rules, the checks, one save.
bool saveFromCard(Books &books, TAccRec &acc, bool adding)
{
    // The father rules run before validation, so the checks see the PostTo and Private values that
    // will be saved.
    ApplyFatherRules(books, acc);
    if (!ValidateAccount(books, acc, adding))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    TAccRec stored;
    // The stored record is read before the write, so the audit can show old and new values.
    if (!adding && !ReadAccount(books, acc.Seq, &stored))
        return false;
    if (!StoreAccount(unit, acc))
        return false;
    AuditSummary s;
    // An added account is audited with all listed fields; a modified one with its code change and
    // only the listed fields that changed.
    if (adding) {
        s.fields(bindingOf<TAccRec>(), acc, kAuditAccountFields);
    } else {
        s.change(QStringLiteral("Code"), stored.Code, acc.Code);
        s.changes(bindingOf<TAccRec>(), stored, acc, kAuditAccountFields);
    }
    return AppendAudit(unit, {adding ? AuditAction::Save : AuditAction::Modify, QLatin1String(audit::kAccount),
                              acc.Code, s.text()})
        && unit.commit();
}

} // namespace

bool AddAccount(Books &books, TAccRec &acc)
{
    if (!requireRight(books, right::addOf(right::AccountCard)))
        return false;
    // Seq is cleared, so StoreAccount always inserts.
    acc.Seq = 0;
    return saveFromCard(books, acc, true);
}

bool ModifyAccount(Books &books, TAccRec &acc)
{
    if (!requireRight(books, right::modifyOf(right::AccountCard)))
        return false;
    // Modify with Seq 0 is refused without opening a save.
    return acc.Seq != 0 && saveFromCard(books, acc, false);
}

bool AccountInUse(Books &books, int seq)
{
    TAccRec acc;
    // Children recorded in the account's SubCount, or found by FatherIdx, both count as use.
    if (ReadAccount(books, seq, &acc) && acc.SubCount > 0)
        return true;
    Cursor children(books.db(), kFileAcc, QStringLiteral("FatherIdx"));
    // A cursor that cannot open counts as use, so the account is kept rather than deleted.
    if (!children.open() || children.findKey({seq}))
        return true;
    Cursor lines(books.db(), QStringLiteral("FileEnt"), QStringLiteral("StatementIdx1"));
    if (!lines.open() || lines.findKey({seq}))
        return true;
    Cursor products(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
    if (!products.open())
        return true;
    // A product refers to the account by any of three fields.
    for (const char *field : {"GHWorkerSeq", "SetterSeq", "Cust"})
        if (products.locate(QLatin1String(field), seq))
            return true;
    return false;
}

bool DeleteAccount(Books &books, int seq, bool ask)
{
    if (!requireRight(books, right::deleteOf(right::AccountCard)))
        return false;
    TAccRec acc;
    if (!ReadAccount(books, seq, &acc))
        return false;
    if (AccountInUse(books, seq)) {
        say(books, "Cannot delete movement account");
        return false;
    }
    // The confirmation is asked before the save begins.
    if (ask && !books.prompt().confirmation(books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    Cursor hlp(books.db(), kFileAccHlp, QStringLiteral("AccSeqIdx"));
    // A missing search copy is not an error; only a failed removal stops the delete.
    if (!hlp.open() || (hlp.findKey({seq}) && !hlp.remove()))
        return false;
    if (acc.Father != 0 && !RemoveSubAccount(books, acc.Father, seq))
        return false;
    // The balances are taken out of the fathers' chain before the FileAcc row is removed.
    if (!MoveAccountBalances(books, acc.Father, acc, false))
        return false;
    Cursor c(books.db(), kFileAcc, QStringLiteral("SeqIdx"));
    if (!c.open() || !c.findKey({seq}) || !c.remove())
        return false;
    AuditSummary s;
    s.fields(bindingOf<TAccRec>(), acc, {QStringLiteral("Name"), QStringLiteral("Father")});
    return AppendAudit(unit, {AuditAction::Delete, QLatin1String(audit::kAccount), acc.Code, s.text()})
        && unit.commit();
}

} // namespace orv
