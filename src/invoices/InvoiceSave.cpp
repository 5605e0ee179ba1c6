// Saving, undoing and deleting an invoice with its stock moves.

#include "InvoiceInternal.h"

#include "posting/PostingAudit.h"
#include "shell/ClosedBooks.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "shell/Rights.h"
#include "store/Prompt.h"

namespace orv {

using namespace invoice_internal;

namespace {

// Kinds whose invoice lines mark a product sold or back in stock.
bool changesProductState(int kind)
{
    return isKind(kind, {InvoiceKind::Sales, InvoiceKind::SalesReturn, InvoiceKind::Out, InvoiceKind::Replace});
}

// Pieces whose sold state follows invoices: single diamond, gold and watch
// pieces. Groups of pieces only move their quantities.
bool keepsSoldState(const TProdRec &p)
{
    const bool kind = p.isKind(TProdKind::pkDiamond) || p.isKind(TProdKind::pkGold) || p.isKind(TProdKind::pkWatch);
    return kind && !p.Multi && p.InvQty < 2;
}

} // namespace

// Copies the header's number, date, account, invoice account, currency and both rates onto the
// line, so each stored line repeats them. It then inserts the line, updates the diamond card or
// product record it names, and posts stock and cost when asked. It returns false when the header
// with invSeq cannot be read, so the header must be written before any of its lines.
bool SaveInvoiceLine(PostingUnit &unit, TInvLineRec &line, int invSeq, bool withStock)
{
    Books &books = unit.books();
    TInvHeadRec head;
    if (!ReadInvoiceHeader(books, invSeq, &head))
        return false;
    line.InvSeq = invSeq;
    line.Num = head.Num;
    line.Date = head.Date;
    line.AccSeq = head.AccSeq;
    line.InvAcc = head.InvAcc;
    line.Cur = head.Cur;
    line.Rate = head.Rate;
    line.Rate2 = head.Rate2;
    {
        // The lines cursor is held by the books' InvoiceCursors extension. A failed store cancels
        // the pending insert so that the cursor is not left in insert state for the next line.
        Cursor &c = books.extension<InvoiceCursors>().lines();
        if (!c.isOpen() || !c.insert())
            return false;
        if (!invoiceLineToCursor(line, c) || !c.post()) {
            qWarning("Cannot store an invoice line: %s", qPrintable(c.lastError()));
            c.cancel();
            return false;
        }
        // The line's own Seq is read back only after the post, so callers see the key of the
        // stored row.
        line.Seq = c.asInt(QStringLiteral("Seq"));
    }
    const QDate date = dateOf(head.Date);
    // A diamond purchase records the line price and currency as the card's last purchase price. A
    // card that cannot be read is skipped without failing the line.
    if (line.AType == int(InvItemsType::Diamond) && line.Kind == int(InvoiceKind::Purchase)) {
        TDiamondRec card;
        if (ReadDiamond(books, line.ProdSeq, &card)) {
            card.LastPurchasePrice = line.Price;
            card.Cur = line.Cur;
            if (!SaveDiamond(books, card, card.Seq, true))
                return false;
        }
    } else if (isProductItems(line.AType)) {
        TProdRec prod;
        if (ReadProduct(books, &prod, line.ProdSeq)) {
            prod.WageType = line.WageType;
            if (line.Kind == int(InvoiceKind::StockInvoice))
                prod.OldProd = true;
            if (line.Kind == int(InvoiceKind::Purchase)) {
                prod.Supplier = line.AccSeq;
                // For a watch, Handcraft takes the line price at the line rate, set against the
                // rate of the settings' product cost currency on the invoice date through
                // SafeDivide.
                if (prod.isKind(TProdKind::pkWatch))
                    prod.Handcraft = SafeDivide(RateAtDate(books, books.settings().ProdCostCur, date),
                                                line.Price * line.Rate);
            }
            if (!SaveProduct(books, prod, prod.Seq, true, false))
                return false;
        }
    }
    // With withStock false, only the line and the card or product changes are stored, and nothing
    // is posted to stock.
    if (!withStock)
        return true;
    // Stock is posted before cost is updated. A failed stock post skips the cost update and fails
    // the line.
    return PostLineStock(books, line, head) && UpdateLineCost(books, line, head);
}

namespace {

// A stored invoice as one save read it.
struct StoredInvoice {
    // Compared as a whole through the defaulted operator==, field by field, so any change to the
    // header, a line or a returned line makes two reads differ.
    bool found = false;
    TInvHeadRec head;
    QVector<TInvLineRec> lines;
    QVector<TInvLineRec> returned;
    bool operator==(const StoredInvoice &) const = default;
};

StoredInvoice readStoredInvoice(Books &books, int seq)
{
    StoredInvoice s;
    // Lines are read only for a header that exists; a missing invoice compares as found false with
    // empty lists.
    s.found = ReadInvoiceHeader(books, seq, &s.head);
    if (s.found)
        s.lines = ReadInvoiceLines(books, s.head, &s.returned);
    return s;
}

// The sold-information question of one save: "Yes to all" and "No to all"
// hold for the rest of the save.
class SoldQuestion {
public:
    explicit SoldQuestion(Books &books)
        : m_books(books)
    {
    }
    // Once the user picks "Yes to all" or "No to all", later calls in the same save return that
    // answer without asking. A plain Yes or No covers only this piece, and any other answer counts
    // as No.
    bool ask(const QString &code)
    {
        if (m_all == Prompt::AllAnswer::YesToAll)
            return true;
        if (m_all == Prompt::AllAnswer::NoToAll)
            return false;
        const Prompt::AllAnswer a = m_books.prompt().choiceToAll(
            code + QLatin1Char('\n') + m_books.tr(QStringLiteral("Do you want to Change Sold Information")));
        if (a == Prompt::AllAnswer::YesToAll || a == Prompt::AllAnswer::NoToAll)
            m_all = a;
        return a == Prompt::AllAnswer::Yes || a == Prompt::AllAnswer::YesToAll;
    }

private:
    Books &m_books;
    // Yes only means "nothing remembered yet": only YesToAll and NoToAll are ever stored here.
    Prompt::AllAnswer m_all = Prompt::AllAnswer::Yes;
};

// Steps 2, 3 and 5 of a given-out line; taken-back lines skip them.
bool saveGivenLine(PostingUnit &unit, const TInvHeadRec &head, TInvLineRec &line, SoldQuestion &sold)
{
    // Sets the line's type, kind and invoice account from the header and works out its cost wage
    // before saving it with stock. Afterwards it may update the product's sold fields, after
    // asking through the shared SoldQuestion.
    Books &books = unit.books();
    const QDate date = dateOf(head.Date);
    line.AType = head.ItemsType;
    // A given-out line of a Replace invoice is stored as a Sales line.
    line.Kind = head.Kind == int(InvoiceKind::Replace) ? int(InvoiceKind::Sales) : head.Kind;
    line.InvAcc = head.InvAcc;
    if (!isKind(head.Kind, {InvoiceKind::Sales, InvoiceKind::SalesReturn, InvoiceKind::Replace}))
        line.CostWage = line.TotWage;
    TProdRec prod;
    const bool isProduct = isProductItems(line.AType);
    // For Product lines whose product can be read, this replaces the TotWage copy made above. Gold
    // uses the product's Handcraft and other pieces use ProductCost. The cost is taken to base at
    // the cost currency's rate, e.g. 100 at a rate of 3.5 gives 350.
    if (line.AType == int(InvItemsType::Product) && ReadProduct(books, &prod, line.ProdSeq)) {
        const double cost = prod.isKind(TProdKind::pkGold) ? prod.Handcraft
                                                            : ProductCost(books, prod.Seq, prod.CostCur, date);
        line.CostWage = cost * RateAtDate(books, prod.CostCur, date);
        // A nonzero invoice currency takes the base cost into that currency through SafeDivide
        // with its rate on the invoice date; currency 0 keeps the base amount.
        if (head.Cur != 0)
            line.CostWage = SafeDivide(RateAtDate(books, head.Cur, date), line.CostWage);
    }
    if (!SaveInvoiceLine(unit, line, head.Seq, true))
        return false;

    // The line is already stored at this point. Lines that are not product items, kinds that do
    // not change product state, unreadable products and grouped pieces end here with success and
    // the product untouched.
    if (!isProduct || !changesProductState(head.Kind) || !ReadProduct(books, &prod, line.ProdSeq)
        || !keepsSoldState(prod))
        return true;
    // Every kind here except SalesReturn gives a piece out. A sales return only clears Sold and
    // leaves the last customer and sale fields as they were.
    const bool outgoing = head.Kind != int(InvoiceKind::SalesReturn);
    prod.Sold = !outgoing;
    if (outgoing) {
        prod.Cust = head.AccSeq;
        prod.CustName = head.AccName;
        prod.Date = head.Date;
        prod.SoldPrice = line.Total;
        prod.SoldCur = head.Cur;
        // When the invoice currency differs from a nonzero cost currency, the second rate is
        // stored as the sold rate; otherwise the first rate is used.
        prod.SoldRate = head.Cur != prod.CostCur && prod.CostCur != 0 ? head.Rate2 : head.Rate;
        prod.SoldLock = true;
    }
    // Only Sales fixes the cost; Out, Replace and SalesReturn leave it to be calculated.
    prod.CostType = head.Kind == int(InvoiceKind::Sales) ? int(CostRule::Fixed) : int(CostRule::Calculated);
    prod.Price = head.Cur == prod.CostCur ? line.GramPrice * head.Rate
                                          : SafeDivide(head.Rate2, line.GramPrice * head.Rate);
    // All product changes above are still local to prod. Answering No leaves the stored product as
    // it was while the line and its stock move stay saved.
    if (!sold.ask(prod.Code))
        return true;
    return SaveProduct(books, prod, prod.Seq, true, false);
}

// The fields of a header the trail shows; Date apart, as a day.
const QStringList kAuditHeadFields = {
    QStringLiteral("AccSeq"),    QStringLiteral("Cur"),      QStringLiteral("Rate"),      QStringLiteral("PayType"),
    QStringLiteral("Store"),     QStringLiteral("Carat"),    QStringLiteral("PayAmount"), QStringLiteral("Amount"),
    QStringLiteral("Discount"),  QStringLiteral("Net"),      QStringLiteral("GoldTotal"), QStringLiteral("WageTotal"),
    QStringLiteral("Remarks")};

QString invoiceNumberText(const TInvHeadRec &head)
{
    return InvoiceKindName(head.Kind) + QLatin1Char(' ') + QString::number(head.Num);
}

// Lines and their weight, given out and taken back.
QString linesText(const QVector<TInvLineRec> &lines)
{
    // Only lines that name a product are counted. For example, weights 2.5, 1.0 and 3.0 with
    // ProdSeq 7, 0 and 9 give "2 weight 5.5", with the weight formatted by AuditSummary::value.
    int count = 0;
    double weight = 0;
    for (const TInvLineRec &l : lines)
        if (l.ProdSeq != 0) {
            ++count;
            weight += l.Weight;
        }
    return QStringLiteral("%1 weight %2").arg(count).arg(AuditSummary::value(weight));
}

// The audit text of a whole invoice, used for a new save and for a delete. The Returned note
// appears only when there are returned lines.
QString invoiceFacts(const TInvHeadRec &head, const QVector<TInvLineRec> &lines, const QVector<TInvLineRec> &returned)
{
    AuditSummary s;
    s.setDay(QStringLiteral("Date"), head.Date);
    s.fields(bindingOf<TInvHeadRec>(), head, kAuditHeadFields);
    s.note(QStringLiteral("Lines ") + linesText(lines));
    if (!returned.isEmpty())
        s.note(QStringLiteral("Returned ") + linesText(returned));
    return s.text();
}

} // namespace

// The order matters. Lines are derived and totals computed, then checked, then the number is
// settled. Under the lock, the invoice is re-read and its dates checked against open books, the
// header is written and the old lines are undone. The given-out lines are saved, then the returned
// lines, then the entry is posted. The audit record is appended last, and only after the commit
// does the user learn of a changed number.
bool SaveInvoice(Books &books, TInvHeadRec &head, QVector<TInvLineRec> lines, QVector<TInvLineRec> returned,
                 bool modify, InvoiceNumbering numbering)
{
    Prompt &prompt = books.prompt();
    // Diamond invoices never carry a gold entry.
    if (head.ItemsType == int(InvItemsType::Diamond))
        head.GoldEntry = false;
    // Only Replace invoices keep returned lines; for any other kind they are dropped before totals
    // are computed.
    if (head.Kind != int(InvoiceKind::Replace))
        returned.clear();
    // The gram price a gold line falls back to is a reading's: the line is
    // stored as given.
    auto derive = [&](TInvLineRec &l, int itemsType) {
        const double gramPrice = l.GramPrice;
        l.AType = itemsType;
        DeriveInvoiceLine(books, head, l);
        l.GramPrice = gramPrice;
    };
    for (TInvLineRec &l : lines)
        derive(l, head.ItemsType);
    for (TInvLineRec &l : returned)
        derive(l, head.ItemsType2);
    // Totals are computed from the derived lines before any check, so the checks below see the
    // final amounts.
    ComputeInvoiceTotals(books, head, lines, returned);

    // Paying against the invoice's own account is refused when that account is also the cash
    // account.
    if (head.AccSeq != 0 && head.AccSeq == head.CashAcc && head.PayAmount != 0) {
        prompt.error(books.tr(QStringLiteral("Second part should be different than Cash Acc.")));
        return false;
    }
    if (const QString m = CheckInvoiceValues(books, head, lines, returned); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
    // With a typed number on a new invoice, an existing number is resolved by asking. Yes turns
    // the save into a modify of that invoice, No moves to the next free number, and Cancel stops.
    // A next number of 0 means the numbers are used up.
    if (!modify && numbering == InvoiceNumbering::Typed) {
        if (const int existing = FindInvoice(books, head.Kind, head.Num)) {
            switch (prompt.choice(books.tr(QStringLiteral("Do you want to modify current invoice ?")))) {
            case Prompt::Answer::Cancel: return false;
            case Prompt::Answer::Yes:
                modify = true;
                head.Seq = existing;
                break;
            case Prompt::Answer::No:
                if ((head.Num = NextInvoiceNumber(books, head.Kind)) == 0) {
                    prompt.error(numbersUsedUpText(books, QStringLiteral("Invoices")));
                    return false;
                }
                break;
            }
        }
    }
    // What the modify changes, as it was read: checked again under the lock.
    const StoredInvoice loaded = modify ? readStoredInvoice(books, head.Seq) : StoredInvoice();
    // The right is checked after the question above, so answering Yes requires the modify right
    // rather than the add right.
    if (!requireRight(books, modify ? right::modifyOf(right::NewInvoice) : right::addOf(right::NewInvoice)))
        return false;
    TInvHeadRec stored;
    // The stored header supplies the old date and entry number used under the lock.
    if (modify && !ReadInvoiceHeader(books, head.Seq, &stored)) {
        prompt.error(books.tr(QStringLiteral("Error in reading invoice header")));
        return false;
    }
    if (const QString problem = CheckInvoiceHeader(books, head); !problem.isEmpty()) {
        prompt.error(books.tr(problem));
        return false;
    }
    bool named = false;
    // Only given-out lines count: an invoice whose lines are all blank is refused even when it has
    // returned lines.
    for (const TInvLineRec &l : std::as_const(lines))
        named = named || l.ProdSeq != 0;
    if (!named) {
        prompt.error(books.tr(QStringLiteral("Empty invoice not allowed.")));
        return false;
    }

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    // The number before any change is kept so that the user is told when the save used a different
    // one.
    const int wanted = head.Num;
    if (modify) {
        // The snapshot taken before the lock must match a fresh read under the lock, and the
        // invoice must still exist. Otherwise another station changed or deleted it, and the save
        // is cancelled.
        if (!(readStoredInvoice(books, head.Seq) == loaded) || !loaded.found) {
            prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
            unit.cancel();
            return false;
        }
    } else if (FindInvoice(books, head.Kind, head.Num) != 0) {
        // Taken by another station since the number was proposed or asked
        // about: a new invoice never becomes a change of someone else's.
        if ((head.Num = NextInvoiceNumber(books, head.Kind)) == 0) {
            prompt.error(numbersUsedUpText(books, QStringLiteral("Invoices")));
            unit.cancel();
            return false;
        }
    }
    // Both the new date and, for a modify, the stored date must be in open books, so a modify can
    // neither move an invoice out of a closed period nor into one.
    if (!CheckBooksOpen(books, head.Date) || (modify && !CheckBooksOpen(books, stored.Date))) {
        unit.cancel();
        return false;
    }
    AuditChange trail{modify ? AuditAction::Modify : AuditAction::Save, QLatin1String(audit::kInvoice)};
    if (modify) {
        // The stored lines, as just checked under the lock.
        AuditSummary s;
        s.changeDay(QStringLiteral("Date"), stored.Date, head.Date);
        s.changes(bindingOf<TInvHeadRec>(), stored, head, kAuditHeadFields);
        s.change(QStringLiteral("Lines"), linesText(loaded.lines), linesText(lines));
        s.change(QStringLiteral("Returned"), linesText(loaded.returned), linesText(returned));
        trail.summary = s.text();
    }
    // A modified invoice keeps its entry number unless another took it.
    if (!InvoiceHasEntry(head.Kind))
        head.Entry = 0;
    else if (modify)
        head.Entry = stored.Entry;
    else if ((head.Entry = NewEntryNumber(books)) == 0)
        return false;
    // For a new invoice, WriteInvoiceHeader supplies the sequence that the lines link to.
    int seq = head.Seq;
    if (!WriteInvoiceHeader(unit, head, modify, seq))
        return false;
    head.Seq = seq;

    // The old entry and stock moves are reversed only after the header is rewritten and before the
    // new lines post theirs.
    if (modify && !UndoInvoiceLines(unit, stored))
        return false;
    // One question object serves every line, so "Yes to all" or "No to all" holds across the whole
    // save.
    SoldQuestion sold(books);
    for (TInvLineRec &l : lines)
        if (l.ProdSeq != 0 && !saveGivenLine(unit, head, l, sold))
            return false;
    // Returned lines are stored as purchases of the second items type. They skip the cost and
    // sold-state steps of given-out lines.
    for (TInvLineRec &l : returned) {
        if (l.ProdSeq == 0)
            continue;
        l.Kind = int(InvoiceKind::Purchase);
        l.AType = head.ItemsType2;
        l.InvAcc = head.InvAcc;
        if (!SaveInvoiceLine(unit, l, head.Seq, true))
            return false;
    }
    // The entry is posted after every line is stored.
    if (!PostInvoiceEntry(unit, head))
        return false;
    trail.number = invoiceNumberText(head);
    // A modify already holds its change summary; a new invoice records its full facts instead.
    if (!modify)
        trail.summary = invoiceFacts(head, lines, returned);
    if (!AppendAudit(unit, trail) || !unit.commit())
        return false;
    if (head.Num != wanted)
        prompt.information(numberTakenText(books, wanted, head.Num));
    return true;
}

// Deletes the invoice's entry, when its kind has one, then reverses the stock of each stored line
// and removes the line. The product's sold fields are not touched here.
bool UndoInvoiceLines(PostingUnit &unit, const TInvHeadRec &stored)
{
    Books &books = unit.books();
    Prompt &prompt = books.prompt();
    if (InvoiceHasEntry(stored.Kind) && !DeleteEntry(unit, stored.Entry, false))
        return false;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, stored.Seq))
        return false;
    // Rows are taken from the front one at a time and removed, until the invoice has no lines
    // left.
    while (!c.isEmpty() && c.first()) {
        TInvLineRec line = invoiceLineFromCursor(c);
        DeriveInvoiceLine(books, stored, line);
        bool ok = true;
        // For diamonds, the flag passed is the reverse of the line's direction. A transfer passes
        // false with ToStore and true with Store, undoing both sides of the move.
        if (line.AType == int(InvItemsType::Diamond)) {
            if (line.Kind == int(InvoiceKind::Transfer))
                ok = ChangeDiamondBalance(books, line.ProdSeq, false, line.ToStore, line.Weight)
                    && ChangeDiamondBalance(books, line.ProdSeq, true, line.Store, line.Weight);
            else
                ok = ChangeDiamondBalance(books, line.ProdSeq, !IsIncomingKind(line.Kind), line.Store, line.Weight);
        } else {
            ok = ChangeLineStock(books, line.Kind, line.AType, line, line.AccSeq, true);
        }
        if (!ok) {
            prompt.error(books.tr(isProductItems(line.AType)
                                      ? QStringLiteral("Error in change balannce please check files and re-save.")
                                      : QStringLiteral("Error in change qty please check files and re-save.")));
            return false;
        }
        // The cursor is put on the first row again before removing it, and any failure stops the
        // undo with false.
        if (!c.first() || !c.remove())
            return false;
    }
    return true;
}

// Checks the delete right and reads the header before taking the lock. Under the lock it checks
// open books and records the audit facts. It then deletes the entry, reverses each line's stock
// and sold state, and removes each line and finally the header. The audit record and the commit
// come last.
bool DeleteInvoice(Books &books, int seq)
{
    Prompt &prompt = books.prompt();
    if (!requireRight(books, right::deleteOf(right::NewInvoice)))
        return false;
    TInvHeadRec head;
    if (!ReadInvoiceHeader(books, seq, &head)) {
        prompt.error(books.tr(QStringLiteral("Error in reading invoice header")));
        return false;
    }
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    if (!CheckBooksOpen(books, head.Date)) {
        unit.cancel();
        return false;
    }
    QVector<TInvLineRec> storedReturned;
    // Lines are read before anything is removed, so the audit record describes the invoice as it
    // stood.
    const QVector<TInvLineRec> storedLines = ReadInvoiceLines(books, head, &storedReturned);
    const AuditChange trail{AuditAction::Delete, QLatin1String(audit::kInvoice), invoiceNumberText(head),
                            invoiceFacts(head, storedLines, storedReturned)};
    if (InvoiceHasEntry(head.Kind) && !DeleteEntry(unit, head.Entry, false)) {
        prompt.error(books.tr(QStringLiteral("Error in deleting invoice entry")));
        return false;
    }
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, head.Seq))
        return false;
    while (!c.isEmpty() && c.first()) {
        TInvLineRec line = invoiceLineFromCursor(c);
        DeriveInvoiceLine(books, head, line);
        // Judged on the stock the save left, as the save judged it.
        TProdRec prod;
        // isTakenBack keeps the returned lines of a Replace invoice out of the sold-state reset.
        const bool state = isProductItems(line.AType) && changesProductState(head.Kind) && !isTakenBack(head, line)
            && ReadProduct(books, &prod, line.ProdSeq) && keepsSoldState(prod);
        if (!ChangeLineStock(books, line.Kind, line.AType, line, head.AccSeq, true))
            return false;
        if (state && ReadProduct(books, &prod, line.ProdSeq)) {
            // Back to where the invoice found it: in stock after an outgoing
            // invoice, sold again after a sales return.
            prod.Sold = head.Kind != int(InvoiceKind::SalesReturn);
            // Whatever the save fixed, a deleted invoice always leaves the product's cost to be
            // calculated.
            prod.CostType = int(CostRule::Calculated);
            if (!SaveProduct(books, prod, prod.Seq, true, false)) {
                prompt.error(books.tr(QStringLiteral("Error in modifying product state")));
                return false;
            }
        }
        if (!c.first() || !c.remove())
            return false;
    }
    Cursor heads(books.db(), kHeads);
    // The header goes only after all of its lines, and a header that cannot be found fails the
    // delete.
    if (!heads.open() || !heads.findKey({seq}) || !heads.remove())
        return false;
    return AppendAudit(unit, trail) && unit.commit();
}

} // namespace orv
