/*
 * Binds the entry and account records to FileEnt, FileAcc and FileAccHlp and packs the account's
 * child list. Write groups decide what each writer touches. accountIdentityToCursor writes the
 * card group, accountSubsToCursor writes only Subs and SubCount, and read-only fields such as Seq
 * and the balances are never written.
 */
#include "PostingRecords.h"

#include "store/Cursor.h"

#include <algorithm>

namespace orv {

QVector<int> TAccRec::children() const
{
    QVector<int> out;
    // SubCount is clamped to 0 through kMaxSubs, so a stored count out of range never reads past
    // Subs; a negative count yields no children.
    const int n = std::clamp(SubCount, 0, kMaxSubs);
    for (int i = 0; i < n; ++i)
        out << Subs[size_t(i)];
    return out;
}

template <>
const RecordBinding<TEntryRec> &bindingOf<TEntryRec>()
{
    using R = TEntryRec;
    static const RecordBinding<R> b("FileEnt", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"EntryNum", &R::EntryNum},
        {"Date", &R::Date},
        {"Amount", &R::Amount},
        {"Debit", &R::Debit},
        {"Account", &R::Account},
        {"Tow", &R::Tow},
        {"Description", &R::Description},
        {"Remarks", &R::Remarks},
        {"Voucher", &R::Voucher},
        {"Currency", &R::Currency},
        {"Rate", &R::Rate},
        {"MoveEntry", &R::MoveEntry},
        {"MoveType", &R::MoveType},
        {"MoveSeq", &R::MoveSeq},
        {"MoveCarat", &R::MoveCarat},
        {"Simple", &R::Simple},
        {"GoldIdx", &R::GoldIdx},
    });
    return b;
}

namespace {

QVariant subsBytes(const TAccRec &a)
{
    // Every slot is packed, used or not, as 16 bits at offset i*2; slot 3 takes bytes 6 and 7.
    QByteArray bytes(kSubsBytes, '\0');
    for (int i = 0; i < kMaxSubs; ++i)
        writeUInt16(bytes, i * 2, a.Subs[size_t(i)]);
    return bytes;
}

void setSubs(TAccRec &a, const QVariant &v)
{
    const QByteArray bytes = v.toByteArray();
    // Reads every slot back from the same offsets, including the unused ones.
    for (int i = 0; i < kMaxSubs; ++i)
        a.Subs[size_t(i)] = readUInt16(bytes, i * 2);
}

} // namespace

template <>
const RecordBinding<TAccRec> &bindingOf<TAccRec>()
{
    using R = TAccRec;
    // SubCount and Subs carry only the kAccountSubs tag, so a card save leaves the child list
    // alone; balances are kReadOnly.
    static const RecordBinding<R> b("FileAcc", {
        {"Seq", &R::Seq, bind::kReadOnly},
        {"Code", &R::Code},
        {"Num", &R::Num},
        {"Kind", &R::Kind},
        {"Father", &R::Father},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"Type", &R::Type},
        {"PostTo", &R::PostTo},
        {"Cur", &R::Cur},
        {"Tel", &R::Tel},
        {"Tel2", &R::Tel2},
        {"Fax", &R::Fax},
        {"Email", &R::Email},
        {"Address", &R::Address},
        {"Size", &R::Size},
        {"bbGold", &R::bbGold, bind::kReadOnly},
        {"cbGold", &R::cbGold, bind::kReadOnly},
        {"GoldTotCr", &R::GoldTotCr, bind::kReadOnly},
        {"GoldTotDe", &R::GoldTotDe, bind::kReadOnly},
        {"bbCash", &R::bbCash, bind::kReadOnly},
        {"bRate", &R::bRate, bind::kReadOnly},
        {"cbCash", &R::cbCash, bind::kReadOnly},
        {"cbCurCash", &R::cbCurCash, bind::kReadOnly},
        {"CashTotCr", &R::CashTotCr, bind::kReadOnly},
        {"CashTotDe", &R::CashTotDe, bind::kReadOnly},
        {"Remarks", &R::Remarks},
        {"Inactive", &R::Inactive},
        {"SubCount", &R::SubCount, bind::kAccountSubs},
        {"Subs", CustomMember<R>{subsBytes, setSubs}, bind::kAccountSubs},
        {"PostDate", &R::PostDate},
        {"PostCashBalance", &R::PostCashBalance},
        {"PostGoldBalance", &R::PostGoldBalance},
        {"Carat", &R::Carat},
        {"Title", &R::Title},
        {"Suffix", &R::Suffix},
        {"GoldCashBalance", &R::GoldCashBalance, bind::kReadOnly},
        {"GoldCashOpen", &R::GoldCashOpen, bind::kReadOnly},
        {"City", &R::City},
        {"Zip", &R::Zip},
        {"Country", &R::Country},
        {"Private", &R::Private},
    });
    return b;
}

const RecordBinding<TAccRec> &accountSearchBinding()
{
    using R = TAccRec;
    // AccSeq maps onto Seq without kReadOnly, so writes through this binding put the account's Seq
    // into the search row.
    static const RecordBinding<R> b("FileAccHlp", {
        {"AccSeq", &R::Seq},
        {"Code", &R::Code},
        {"Num", &R::Num},
        {"Name", &R::Name},
        {"Name2", &R::Name2},
        {"Type", &R::Type},
        {"Kind", &R::Kind},
    });
    return b;
}

TEntryRec entryFromCursor(const Cursor &c)
{
    return bindingOf<TEntryRec>().read(c);
}

bool entryToCursor(const TEntryRec &e, Cursor &c)
{
    return bindingOf<TEntryRec>().write(e, c);
}

TAccRec accountFromCursor(const Cursor &c)
{
    return bindingOf<TAccRec>().read(c);
}

bool accountIdentityToCursor(const TAccRec &a, Cursor &c)
{
    return bindingOf<TAccRec>().write(a, c, bind::kAccountCard);
}

bool accountSubsToCursor(const TAccRec &a, Cursor &c)
{
    return bindingOf<TAccRec>().write(a, c, bind::kAccountSubs);
}

} // namespace orv
