/*
 * Models a hand journal entry of kLines grid lines: a header date, currency and rate, per-line
 * amounts, and totals in the header currency. Edits go through setCell, which validates them and
 * then calls afterEdit and recalc to keep rates and the imbalance current; snapshot records the
 * lines so isModified can compare against them. load reads a stored entry by number, and startNew
 * clears the grid for the next number. add and modify check rights and balance, then save works
 * inside a PostingUnit: on modify it deletes the old entry, then posts the lines, checks the
 * books' balance and appends the audit before commit.
 */
#include "EntryInput.h"

#include "posting/PostingAudit.h"
#include "shell/ClosedBooks.h"

#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/OpenDocument.h"
#include "posting/Posting.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "shell/SaveChanges.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const QString kFileEnt = QStringLiteral("FileEnt");
const QString kEntryNum = QStringLiteral("EntryNum");
// Gold amounts show with 3 decimals but are rounded to 2 when totalled.
constexpr int kGoldShownDecimals = 3;
constexpr int kGoldStoredDecimals = 2;
constexpr int kVoucherWidth = 9;
constexpr int kTextWidth = 50;

// Int and double values pass straight through; text is trimmed, empty text counts as 0, and text
// that does not parse to a finite double (such as "abc") is refused.
bool toNumber(const QVariant &value, double *out)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Int) {
        *out = value.toDouble();
        return std::isfinite(*out);
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = text.toDouble(&ok);
    return ok && std::isfinite(*out);
}

// Returns every stored line of one entry in NumIdx order, read through a range on the number; the
// result is empty when the table does not open or the number has no lines.
QVector<TEntryRec> storedLines(Books &books, int number)
{
    QVector<TEntryRec> out;
    Cursor c(books.db(), kFileEnt, QStringLiteral("NumIdx"));
    if (c.open())
        for (bool on = c.setRange({number}, {number}); on; on = c.next())
            out << entryFromCursor(c);
    return out;
}

} // namespace

QString entryColumnCaption(EntryColumn column)
{
    switch (column) {
    case EntryColumn::Debit: return QStringLiteral("Debit");
    case EntryColumn::Credit: return QStringLiteral("Credit");
    case EntryColumn::Account: return QStringLiteral("Account");
    case EntryColumn::Voucher: return QStringLiteral("Voucher");
    case EntryColumn::Description: return QStringLiteral("Description");
    case EntryColumn::Remarks: return QStringLiteral("Remarks");
    case EntryColumn::Currency: return QStringLiteral("Currency");
    case EntryColumn::Rate: return QStringLiteral("Rate");
    case EntryColumn::Tow: return QStringLiteral("Tow");
    case EntryColumn::Gold: return QStringLiteral("Gold");
    case EntryColumn::Carat: return QStringLiteral("Carat");
    }
    return QString();
}

// m_lines starts at kLines lines, and the other methods index 0..kLines-1 freely; the first
// snapshot makes a fresh window count as unmodified.
EntryInput::EntryInput(Books &books)
    : m_books(books)
    , m_lines(kLines)
{
    m_date = books.today();
    clearLines();
    snapshot();
}

// ---- header ---------------------------------------------------------------------

int EntryInput::headerDecimals() const
{
    return CurrencyDecimals(m_books, m_currency);
}

void EntryInput::setCurrency(int currency)
{
    m_currency = currency;
    // Currency 0 is the main currency and is forced to rate 1, whatever the settings hold for it.
    m_rate = m_books.settings().block.currencyRate(currency);
    if (currency == 0)
        m_rate = 1;
    // Gold lines keep their currency and gram price: handing them a cash
    // currency would value their weight at a currency rate.
    for (EntryLine &l : m_lines) {
        if (l.Gold)
            continue;
        l.Currency = m_currency;
        l.Rate = m_rate;
    }
    recalc();
}

void EntryInput::setRate(double rate)
{
    // With currency 0 the rate stays 1 and the lines are left alone; otherwise every non-gold line
    // takes the header currency and the new rate.
    if (m_currency == 0) {
        m_rate = 1;
    } else {
        m_rate = rate;
        for (EntryLine &l : m_lines) {
            if (l.Gold)
                continue;
            l.Currency = m_currency;
            l.Rate = m_rate;
        }
    }
    recalc();
}

void EntryInput::leaveRate()
{
    // When the rate field is left, a rate differing from the one stored for the date goes to
    // ConfirmRateChange; then only empty non-gold lines take it, so lines already keyed keep their
    // own rate.
    if (m_currency == 0)
        m_rate = 1;
    else if (m_rate != RateAtDate(m_books, m_currency, m_date))
        ConfirmRateChange(m_books, m_currency, m_date, m_rate);
    for (EntryLine &l : m_lines)
        if (!l.hasAccount() && !l.Gold)
            l.Rate = m_rate;
    recalc();
}

// ---- lines ---------------------------------------------------------------------------

int EntryInput::amountDecimals(int row) const
{
    const EntryLine &l = m_lines[row];
    return l.Gold ? kGoldShownDecimals : CurrencyDecimals(m_books, l.Currency);
}

bool EntryInput::isReadOnly(int row, EntryColumn column) const
{
    // Rows out of range are read-only, which also guards setCell. A line holds a debit or a
    // credit, not both: once one side is above 0 the other is locked.
    if (row < 0 || row >= kLines)
        return true;
    const EntryLine &l = m_lines[row];
    switch (column) {
    case EntryColumn::Debit: return l.Credit > 0;
    case EntryColumn::Credit: return l.Debit > 0;
    case EntryColumn::Currency: return l.Gold;
    case EntryColumn::Carat: return !l.Gold;
    default: return false;
    }
}

bool EntryInput::setCell(int row, EntryColumn column, const QVariant &value)
{
    // Numeric columns are parsed before anything is written, so a bad value returns false with the
    // line untouched; text columns are cut to 9 characters for the voucher and 50 for the texts.
    if (isReadOnly(row, column))
        return false;
    EntryLine &l = m_lines[row];
    double number = 0;
    switch (column) {
    case EntryColumn::Debit:
    case EntryColumn::Credit:
    case EntryColumn::Rate:
    case EntryColumn::Carat:
        if (!toNumber(value, &number))
            return false;
        break;
    default:
        break;
    }
    switch (column) {
    case EntryColumn::Debit: l.Debit = number; break;
    case EntryColumn::Credit: l.Credit = number; break;
    case EntryColumn::Account: l.Account = value.toInt(); break;
    case EntryColumn::Tow: l.Tow = value.toInt(); break;
    case EntryColumn::Voucher: l.Voucher = value.toString().left(kVoucherWidth); break;
    case EntryColumn::Description: l.Description = value.toString().left(kTextWidth); break;
    case EntryColumn::Remarks: l.Remarks = value.toString().left(kTextWidth); break;
    case EntryColumn::Rate: l.Rate = number; break;
    case EntryColumn::Carat: l.Carat = number; break;
    case EntryColumn::Currency: {
        const int c = value.toInt();
        if (c < 0 || c >= ConstantsBlock::kCurrencyCount)
            return false;
        l.Currency = c;
        // A currency matching the header takes the header rate, which may have been edited by
        // hand; any other currency takes its rate on the entry's date.
        l.Rate = c == m_currency ? m_rate : RateAtDate(m_books, c, m_date);
        break;
    }
    case EntryColumn::Gold:
        l.Gold = value.toBool();
        if (!l.Gold && l.Currency == kGoldCurrency) {
            // Back to a cash line in the header currency.
            l.Currency = m_currency;
            l.Rate = m_rate;
            l.Carat = 0;
        }
        break;
    }
    afterEdit(row, column);
    return true;
}

// Scales the default carat's sale price by carat. For example, sale price 60 with factor 24 gives
// 2.5 per carat unit, so carat 18 gives 45; a zero factor gives 0.
double EntryInput::goldRate(double carat) const
{
    const Settings &s = m_books.settings();
    const int def = s.workDefCarat();
    const double factor = s.block.caratFactor(def);
    if (factor == 0)
        return 0;
    return s.block.carat(def).salePrice / factor * carat;
}

void EntryInput::afterEdit(int row, EntryColumn column)
{
    EntryLine &l = m_lines[row];
    // A zero rate, or a main-currency cash line with a rate other than 1, falls back to 1.
    if ((l.Currency == 0 && !l.Gold && l.Rate != 1) || l.Rate == 0)
        l.Rate = 1;
    // In the opening entry each account and currency pair may appear only once; a repeat of an
    // earlier line clears this line's account, with an error.
    if (m_number == kOpeningEntry && l.hasAccount()) {
        for (int i = 0; i < row; ++i) {
            if (m_lines[i].Account == l.Account && m_lines[i].Currency == l.Currency) {
                m_books.prompt().error(m_books.tr(QStringLiteral("This account already exist in this entry")));
                l.Account = 0;
                break;
            }
        }
    }
    if (l.Gold) {
        const double factor = m_books.settings().block.caratFactor(m_books.settings().workDefCarat());
        // A new carat takes its own price: the price of the carat before
        // would value the weight wrongly.
        if (factor * l.Carat != 0 && (l.Rate == m_rate || column == EntryColumn::Carat))
            l.Rate = goldRate(l.Carat);
        // After an edit, a gold line is always placed under kGoldCurrency, whatever currency was
        // set on it.
        l.Currency = kGoldCurrency;
    }
    recalc();
    // Only a rate typed on a foreign cash line is offered for confirmation, and only after the
    // totals have been redone.
    if (column == EntryColumn::Rate && !l.Gold && l.Currency != 0)
        ConfirmRateChange(m_books, l.Currency, m_date, l.Rate);
}

void EntryInput::recalc()
{
    // A zero rate, on the header or on a line, stands for the header's rate, which guards the
    // division.
    const double header = m_rate == 0 ? 1 : m_rate;
    double debit = 0, credit = 0;
    for (const EntryLine &l : std::as_const(m_lines)) {
        if (!l.hasAccount())
            continue;
        const double rate = l.Rate == 0 ? header : l.Rate;
        const int decimals = l.Gold ? kGoldStoredDecimals : CurrencyDecimals(m_books, l.Currency);
        // Each amount is converted into the header currency (amount × line rate ÷ header rate) and
        // rounded per line: with header rate 4, a line of 10 at rate 2 adds 5.
        debit += RoundTo(decimals, l.Debit * rate / header);
        credit += RoundTo(decimals, l.Credit * rate / header);
    }
    m_totalDebit = debit;
    m_totalCredit = credit;
    // The imbalance is rounded to the header's decimals, so residues below that precision count as
    // balanced.
    m_imbalance = RoundTo(headerDecimals(), debit - credit);
}

void EntryInput::clearLines()
{
    // Every line is reset to an empty line in the header currency and rate; the vector keeps its
    // kLines size.
    for (EntryLine &l : m_lines) {
        l = EntryLine();
        l.Currency = m_currency;
        l.Rate = m_rate;
    }
    recalc();
}

// ---- grid commands -------------------------------------------------------------------

void EntryInput::equalCalculations(int row, EntryColumn column)
{
    if (row < 0 || row >= kLines)
        return;
    EntryLine &l = m_lines[row];
    const double header = m_rate == 0 ? 1 : m_rate;
    // For Debit or Credit, the line's own amounts are zeroed so the imbalance is that of the other
    // lines. It is then converted back into the line's currency and put on the side that balances
    // it: a debit excess of 30 at header rate 1 and line rate 2 becomes a credit of 15.
    if (column == EntryColumn::Debit || column == EntryColumn::Credit) {
        l.Debit = l.Credit = 0;
        recalc();
        const int decimals = l.Gold ? kGoldStoredDecimals : CurrencyDecimals(m_books, l.Currency);
        const double amount = l.Rate == 0 ? 0 : RoundTo(decimals, m_imbalance / l.Rate * header);
        if (amount > 0)
            l.Credit = amount;
        else
            l.Debit = std::fabs(amount);
        afterEdit(row, column);
    } else if (column == EntryColumn::Rate) {
        // For Rate, the account is cleared for a moment so recalc leaves this line out; the rate
        // is then set so the line covers the rest: imbalance 30, header 1 and amount 15 give rate
        // 2.
        const double amount = l.Debit > 0 ? l.Debit : l.Credit;
        const int account = l.Account;
        l.Account = 0; // the totals without this line
        recalc();
        l.Account = account;
        // In the header currency, so a foreign header balances as well.
        l.Rate = amount == 0 ? 1 : std::fabs(m_imbalance) * header / amount;
        recalc();
    }
}

void EntryInput::eraseRow(int row)
{
    if (row < 0 || row >= kLines)
        return;
    // Removing a row shifts the rows below it up and appends an empty line, so the grid keeps
    // kLines lines.
    m_lines.remove(row);
    EntryLine empty;
    empty.Currency = m_currency;
    empty.Rate = m_rate;
    m_lines.append(empty);
    recalc();
}

void EntryInput::insertRow(int row)
{
    if (row < 0 || row >= kLines)
        return;
    EntryLine empty;
    empty.Currency = m_currency;
    empty.Rate = m_rate;
    // Inserting a row drops the last line to keep kLines lines, so the contents of that line are
    // discarded.
    m_lines.insert(row, empty);
    m_lines.removeLast();
    recalc();
}

void EntryInput::copyRow(int row)
{
    if (row < 0 || row >= kLines)
        return;
    // The copy is placed above the original, and the last line falls off the grid.
    m_lines.insert(row, m_lines[row]);
    m_lines.removeLast();
    recalc();
}

bool EntryInput::copyDown(int row, EntryColumn column)
{
    // Only the voucher, description and remarks can be copied from the row above; row 0 has no row
    // above it.
    if (row <= 0 || row >= kLines)
        return false;
    const EntryLine &above = m_lines[row - 1];
    EntryLine &l = m_lines[row];
    switch (column) {
    case EntryColumn::Voucher: l.Voucher = above.Voucher; return true;
    case EntryColumn::Description: l.Description = above.Description; return true;
    case EntryColumn::Remarks: l.Remarks = above.Remarks; return true;
    default: return false;
    }
}

// ---- state ------------------------------------------------------------------------------

bool EntryInput::simple() const
{
    // The entry counts as simple with exactly two lines that have accounts, all in one currency
    // (gold counted as its own); records() stores this flag on each line.
    int count = 0;
    int first = -1;
    for (const EntryLine &l : m_lines) {
        if (!l.hasAccount())
            continue;
        const int cur = l.Gold ? kGoldCurrency : l.Currency;
        if (first < 0)
            first = cur;
        else if (cur != first)
            return false;
        ++count;
    }
    return count == 2;
}

bool EntryInput::isModified() const
{
    for (int i = 0; i < kLines; ++i) {
        const EntryLine &a = m_lines[i];
        const EntryLine &b = m_unchanged[i];
        if (a.Debit != b.Debit || a.Credit != b.Credit || a.Account != b.Account || a.Tow != b.Tow
            || a.Description != b.Description || a.Remarks != b.Remarks || a.Voucher != b.Voucher
            || a.Currency != b.Currency || a.Gold != b.Gold || a.Carat != b.Carat)
            return true;
        // A rate is compared only under the same currency, because a changed currency has already
        // returned true above.
        if (a.Currency == b.Currency && a.Rate != b.Rate)
            return true;
    }
    return false;
}

void EntryInput::snapshot()
{
    m_unchanged = m_lines;
}

QVector<TEntryRec> EntryInput::records() const
{
    // Produces one record per line with an account, numbered m_number and dated the header date.
    // The side is Debit when the debit is nonzero; gold lines carry the gold currency and their
    // carat, and every record is a non-movement hand entry.
    QVector<TEntryRec> out;
    const bool isSimple = simple();
    const double date = toDateTimeDouble(m_date);
    for (const EntryLine &l : m_lines) {
        if (!l.hasAccount())
            continue;
        TEntryRec r;
        r.EntryNum = m_number;
        r.Date = date;
        r.Debit = l.Debit != 0;
        r.Amount = r.Debit ? l.Debit : l.Credit;
        r.Account = l.Account;
        r.Tow = l.Tow;
        r.Description = l.Description;
        r.Remarks = l.Remarks;
        r.Voucher = l.Voucher;
        r.Currency = l.Gold ? kGoldCurrency : l.Currency;
        r.Rate = l.Rate;
        r.MoveEntry = false;
        r.MoveType = int(DocumentKind::HandEntry);
        r.MoveSeq = 0;
        r.MoveCarat = l.Gold ? l.Carat : 0;
        r.Simple = isSimple;
        out << r;
    }
    return out;
}

// ---- reading -------------------------------------------------------------------------------

int EntryInput::nextNumber() const
{
    const int greatest = greatestNumber();
    // The next number is one past the greatest stored number, or 1 in empty books. It is 0 when
    // the greatest is already INT_MAX, which checkBeforeSave reports as numbers used up.
    return greatest == std::numeric_limits<int>::max() ? 0 : std::max(greatest, 0) + 1;
}

int EntryInput::greatestNumber() const
{
    // The greatest number is read as the EntryNum of the last record in NumIdx; it is 0 when the
    // books are closed or the table is empty.
    if (!m_books.isOpen())
        return 0;
    Cursor c(m_books.db(), kFileEnt, QStringLiteral("NumIdx"));
    if (!c.open() || !c.last())
        return 0;
    return c.asInt(kEntryNum);
}

bool EntryInput::load(int number)
{
    if (!m_books.isOpen())
        return false;
    QVector<TEntryRec> found = storedLines(m_books, number);
    if (found.isEmpty())
        return false;
    // m_loadedLines keeps every stored line for the conflict check in save, while only the first
    // kLines lines are shown.
    m_loadedLines = found;
    found.resize(std::min<int>(found.size(), kLines));

    // The header first: its currency change hands every line the header's
    // currency, and the lines read then keep their own. A gold first line
    // has no cash currency to give.
    const TEntryRec &first = found.first();
    const TEntryRec *cash = nullptr;
    for (const TEntryRec &r : std::as_const(found))
        if (!r.isGold()) {
            cash = &r;
            break;
        }
    m_number = number;
    m_date = dateFromDouble(first.Date);
    for (EntryLine &l : m_lines)
        l = EntryLine();
    setCurrency(cash ? cash->Currency : 0);
    setRate(cash ? cash->Rate : 1);
    for (int i = 0; i < found.size(); ++i) {
        const TEntryRec &r = found[i];
        EntryLine &l = m_lines[i];
        l.Debit = r.Debit ? r.Amount : 0;
        l.Credit = r.Debit ? 0 : r.Amount;
        l.Account = r.Account;
        l.Tow = r.Tow;
        l.Voucher = r.Voucher;
        l.Description = r.Description;
        l.Remarks = r.Remarks;
        l.Currency = r.Currency;
        l.Rate = r.Rate;
        l.Gold = r.isGold();
        l.Carat = r.isGold() ? r.MoveCarat : 0;
    }
    recalc();
    m_loaded = true;
    m_loadedNumber = number;
    // The movement fields are taken from the first line; checkBeforeSave refuses to save a
    // movement entry, and openOrigin uses these fields to find its source.
    m_moveEntry = first.MoveEntry;
    m_moveType = first.MoveType;
    m_moveSeq = first.MoveSeq;
    snapshot();
    return true;
}

void EntryInput::startNew()
{
    // Proposes the next number, today's date and the main currency, forgets the loaded entry, and
    // snapshots so the blank entry counts as unmodified.
    m_number = nextNumber();
    m_date = m_books.today();
    m_currency = 0;
    m_rate = 1;
    clearLines();
    m_loaded = false;
    m_loadedNumber = 0;
    m_loadedLines.clear();
    m_moveEntry = false;
    m_moveType = 0;
    m_moveSeq = 0;
    snapshot();
}

// ---- saving ----------------------------------------------------------------------------------

bool EntryInput::checkBeforeSave(bool adding)
{
    Prompt &prompt = m_books.prompt();
    if (m_moveEntry) {
        prompt.error(m_books.tr(QStringLiteral("This is movement entry, cannot modify.")));
        return false;
    }
    recalc();
    // An entry without lines balances on screen, but saving it would store
    // nothing (and, on Modify, delete the entry without the delete right).
    const bool anyLine = std::any_of(m_lines.begin(), m_lines.end(), [](const EntryLine &l) { return l.hasAccount(); });
    if (m_imbalance != 0 || !anyLine) {
        prompt.error(m_books.tr(QStringLiteral("Entry not balanced.")));
        return false;
    }
    // A nonpositive number means either that numbers are used up (nextNumber gave 0 at INT_MAX) or
    // that a bad number was keyed in.
    if (m_number <= 0) {
        if (greatestNumber() == std::numeric_limits<int>::max())
            prompt.error(numbersUsedUpText(m_books, QStringLiteral("Entries")));
        else
            prompt.error(m_books.tr(QStringLiteral("Please Check Entry :")) + QLatin1Char(' ')
                         + QString::number(m_number));
        return false;
    }
    // Each record is checked by CheckEntryLine, and the first message stops the save.
    for (const TEntryRec &r : records())
        if (const QString m = CheckEntryLine(m_books, r); !m.isEmpty()) {
            prompt.error(m);
            return false;
        }
    // Modify under another number must not join an entry that exists.
    const bool taken = adding || m_number != m_loadedNumber;
    if (taken && EntryExists(m_books, m_number)) {
        prompt.error(m_books.tr(QStringLiteral("This record already exists !!")));
        // On a clash while adding, the number moves on to the next proposed one, except for the
        // opening entry, so a second Add can succeed.
        if (adding && m_number != kOpeningEntry)
            m_number = nextNumber();
        return false;
    }
    return true;
}

bool EntryInput::save(bool adding)
{
    // Runs as one posting unit. cancel ends it on a refusal; abort is used where posting a line
    // fails, or where the delete of a Modify fails for any entry but the opening one.
    PostingUnit unit(m_books);
    if (unit.begin() != SaveStart::Started)
        return false;
    // Decided again under the save lock: another station may have saved
    // since the entry was loaded or its number proposed.
    if (!adding && storedLines(m_books, m_loadedNumber) != m_loadedLines) {
        m_books.prompt().error(m_books.tr(QLatin1String(kModifiedElsewhereText)));
        unit.cancel();
        return false;
    }
    // Both the new date and, on Modify, the stored entry's date must lie in open books.
    if (!CheckBooksOpen(m_books, m_date)
        || (!adding && !m_loadedLines.isEmpty() && !CheckBooksOpen(m_books, m_loadedLines.first().Date))) {
        unit.cancel();
        return false;
    }
    const int wanted = m_number;
    // Another station may have taken the number since the check; adding then takes a fresh number
    // from NewEntryNumber, and a 0 from it ends the save.
    if (adding && m_number != kOpeningEntry && EntryExists(m_books, m_number)) {
        const int next = NewEntryNumber(m_books);
        if (next == 0) {
            unit.cancel();
            return false;
        }
        m_number = next;
    }
    if (!adding && !DeleteEntry(unit, m_loadedNumber, false)) {
        // The opening entry's question answered No is a refusal, not a fault.
        if (m_loadedNumber == kOpeningEntry)
            unit.cancel();
        else
            unit.abort();
        return false;
    }
    QVector<TEntryRec> lines = records();
    for (TEntryRec &r : lines)
        if (!PostEntryLine(unit, r)) {
            unit.abort();
            return false;
        }
    // The window balances in the header currency; the books balance in the
    // main one, where each line is rounded again.
    if (!IsEntryBalanced(m_books, m_number)) {
        m_books.prompt().error(m_books.tr(QStringLiteral("Entry not balanced.")));
        unit.cancel();
        return false;
    }
    AuditChange trail{adding ? AuditAction::Save : AuditAction::Modify, QLatin1String(audit::kEntry),
                      QString::number(m_number), auditEntryText(lines)};
    if (!adding) {
        AuditSummary s;
        s.change(QStringLiteral("Number"), m_loadedNumber, m_number);
        s.change(QStringLiteral("Entry"), auditEntryText(m_loadedLines), trail.summary);
        trail.summary = s.text();
    }
    if (!AppendAudit(unit, trail) || !unit.commit()) {
        // On failure the number goes back to the one proposed, so a retry starts from it.
        m_number = wanted;
        return false;
    }
    // The user is told when the entry was saved under a different number from the one shown.
    if (m_number != wanted)
        m_books.prompt().information(numberTakenText(m_books, wanted, m_number));
    startNew();
    return true;
}

bool EntryInput::add()
{
    // The right is checked first and then the entry; save runs only when every check passes.
    if (!requireRight(m_books, right::addOf(right::Entry)))
        return false;
    return checkBeforeSave(true) && save(true);
}

bool EntryInput::modify()
{
    if (!requireRight(m_books, right::modifyOf(right::Entry)))
        return false;
    // Only an entry read by load can be modified.
    if (!m_loaded)
        return false;
    return checkBeforeSave(false) && save(false);
}

namespace {

// A movement entry stays while the invoice or product it came from exists.
bool movementEntryLocked(Books &books, int entryNum)
{
    // The entry's first line is read by number, and a non-movement entry is not locked. Gold
    // hand-outs are tied to FilePrd and invoices to FileInvH; any other movement type stays
    // locked, and so does one whose source table fails to open.
    Cursor lines(books.db(), kFileEnt, QStringLiteral("NumIdx"));
    if (!lines.open() || !lines.findKey({entryNum}) || !lines.asBool(QStringLiteral("MoveEntry")))
        return false;
    const int type = lines.asInt(QStringLiteral("MoveType"));
    QString table;
    if (type == int(DocumentKind::GoldHandOut))
        table = QStringLiteral("FilePrd");
    else if (type == int(DocumentKind::Invoice))
        table = QStringLiteral("FileInvH");
    else
        return true;
    Cursor sources(books.db(), table, QStringLiteral("SeqIdx"));
    return !sources.open() || sources.findKey({lines.asInt(QStringLiteral("MoveSeq"))});
}

} // namespace

bool DeleteEntryDocument(Books &books, int entryNum, bool ask)
{
    // The delete right and the movement lock are checked before the unit starts. The entry's lines
    // are then read, both to refuse closed-books dates and so that the audit records what was
    // deleted.
    if (!requireRight(books, right::deleteOf(right::Entry)))
        return false;
    if (movementEntryLocked(books, entryNum)) {
        books.prompt().error(books.tr(QStringLiteral("This is movement entry, cannot be deleted.")));
        return false;
    }
    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    const QVector<TEntryRec> lines = storedLines(books, entryNum);
    if (!lines.isEmpty() && !CheckBooksOpen(books, lines.first().Date)) {
        unit.cancel();
        return false;
    }
    if (!DeleteEntry(unit, entryNum, ask)) {
        unit.cancel();
        return false;
    }
    return AppendAudit(unit, {AuditAction::Delete, QLatin1String(audit::kEntry), QString::number(entryNum),
                              auditEntryText(lines)})
        && unit.commit();
}

bool EntryInput::remove()
{
    // Deletes the loaded entry, asking the user first, and on success clears the grid for a new
    // entry.
    if (!m_loaded)
        return false;
    if (!DeleteEntryDocument(m_books, m_loadedNumber, true))
        return false;
    startNew();
    return true;
}

bool EntryInput::checkPendingChanges()
{
    // Returns true when nothing has changed; otherwise AskSaveChanges decides, saving through
    // modify for a loaded entry and add for a new one.
    if (!isModified())
        return true;
    return AskSaveChanges(m_books, [this] { return m_loaded ? modify() : add(); });
}

bool EntryInput::navigate(Move move)
{
    if (!m_books.isOpen())
        return false;
    Cursor c(m_books.db(), kFileEnt, QStringLiteral("NumIdx"));
    if (!c.open() || c.isEmpty())
        return false;
    // Moving starts from the loaded number, or from the proposed number when the entry is new.
    const int from = m_loaded ? m_loadedNumber : m_number;
    bool on = false;
    switch (move) {
    case Move::First: on = c.first(); break;
    case Move::Last: on = c.last(); break;
    case Move::Prior:
        // The record before the first one at or after this number.
        on = c.findNearest({from}) ? (c.prior(), true) : c.last();
        break;
    case Move::Next:
        // Next finds the first number above the current one; past the end it stays on the last
        // record.
        on = c.findNearest({from + 1}) || c.last();
        break;
    }
    // Fails only when no record is under the cursor.
    if (!on && !c.hasRecord())
        return false;
    return load(c.asInt(kEntryNum));
}

bool EntryInput::openOrigin()
{
    if (!m_moveEntry)
        return false;
    // Gold hand-outs and stones-out are opened by the product's code, looked up through its
    // sequence; other kinds are opened by the stored sequence itself.
    if (m_moveType == int(DocumentKind::GoldHandOut) || m_moveType == int(DocumentKind::StonesOut)) {
        Cursor c(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
        if (!c.open() || !c.findKey({m_moveSeq}))
            return false;
        return OpenDocument(m_books, m_moveType, c.asString(QStringLiteral("Code")));
    }
    return OpenDocument(m_books, m_moveType, m_moveSeq);
}

} // namespace orv
