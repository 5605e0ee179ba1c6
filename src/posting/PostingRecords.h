#pragma once

#include "store/Codecs.h"
#include "store/RecordBinding.h"

#include <QString>
#include <array>

namespace orv {

class Cursor;

// Stored codes. Changing a value breaks existing data folders.
enum class AccountKind : int { Main = 0, Partial = 1 };
enum class AccountType : int { General = 0, Customer = 1, Supplier = 2, GoldWorker = 3, Setter = 4, Expenses = 5, Employee = 6 };
enum class PostTo : int { Trading = 0, ProfitLoss = 1, BalanceSheet = 2, ProductCost = 3 };
// What wrote an entry line (FileEnt.MoveType), and what the open-document
// operation opens: source documents, then master cards from report rows.
enum class DocumentKind : int {
    HandEntry = 0,
    GoldHandOut = 1,
    StonesOut = 2,
    Payment = 3,
    Receipt = 4,
    Invoice = 5,
    WorkshopRecord = 6,
    Merge = 8,
    AccountCard = 101,
    ProductCard = 102,
    GoldCard = 103,
    ItemCard = 104,
    AccountStatement = 105,
};

constexpr int kOpeningEntry = 1;
// The currency of a gold line.
constexpr int kGoldCurrency = 255;

// One journal entry line, as FileEnt stores it.
struct TEntryRec {
    int EntryNum = 0;
    double Date = 0; // day count from 30 Dec 1899 (toDateTimeDouble)
    double Amount = 0;
    bool Debit = false;
    int Account = 0;
    int Tow = 0;
    QString Description;
    QString Remarks;
    QString Voucher;
    int Currency = 0;
    double Rate = 0;
    bool MoveEntry = false;
    int MoveType = 0;
    int MoveSeq = 0;
    double MoveCarat = 0;
    bool Simple = false;
    int GoldIdx = 0;
    int Seq = 0;

    bool isGold() const { return Currency == kGoldCurrency; }
    bool operator==(const TEntryRec &) const = default;
};

// One account, as FileAcc stores it.
struct TAccRec {
    QString Code;
    int Num = 0;
    int Kind = int(AccountKind::Partial);
    int Father = 0;
    QString Name;
    QString Name2;
    int Type = 0;
    int PostTo = 0;
    int Cur = 0;
    QString Tel;
    QString Tel2;
    QString Fax;
    QString Email;
    QString Address;
    int Size = 0;
    int Country = 0;
    QString City;
    QString Zip;
    double bbGold = 0;
    double cbGold = 0;
    double GoldTotCr = 0;
    double GoldTotDe = 0;
    double bbCash = 0;
    double bRate = 0;
    double cbCash = 0;
    double cbCurCash = 0;
    double CashTotCr = 0;
    double CashTotDe = 0;
    QString Remarks;
    bool Inactive = false;
    int SubCount = 0;
    std::array<quint16, kMaxSubs> Subs{};
    double PostDate = 0; // day count
    double PostCashBalance = 0;
    double PostGoldBalance = 0;
    int Carat = 0;
    QString Title;
    QString Suffix;
    double GoldCashOpen = 0;
    double GoldCashBalance = 0;
    int Private = 0;
    int Seq = 0;

    bool isMain() const { return Kind == int(AccountKind::Main); }
    // The children in attach order (the first SubCount slots).
    QVector<int> children() const;
    bool operator==(const TAccRec &) const = default;
};

// FileEnt: every field; Seq is only read.
template <>
const RecordBinding<TEntryRec> &bindingOf<TEntryRec>();

// FileAcc. A card save writes the card's fields with its father link;
// attaching a child writes Subs and SubCount; the balances are kept by
// posting in SQL, so the binding only reads them.
namespace bind {
constexpr unsigned kAccountCard = kMain;
constexpr unsigned kAccountSubs = 1u << 1;
} // namespace bind
template <>
const RecordBinding<TAccRec> &bindingOf<TAccRec>();
// FileAccHlp, the search copy of an account's names (AccSeq is its Seq).
const RecordBinding<TAccRec> &accountSearchBinding();

// The line under the cursor (a FileEnt cursor).
TEntryRec entryFromCursor(const Cursor &c);
// Every field but Seq into the cursor's edit buffer.
bool entryToCursor(const TEntryRec &line, Cursor &c);

TAccRec accountFromCursor(const Cursor &c);
// The fields the account card owns (no balances, no Subs/SubCount, no Seq).
bool accountIdentityToCursor(const TAccRec &acc, Cursor &c);
// Subs and SubCount.
bool accountSubsToCursor(const TAccRec &acc, Cursor &c);

} // namespace orv
