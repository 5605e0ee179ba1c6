#include "PostingRecords.h"

#include "store/Cursor.h"

#include <algorithm>

namespace orv {

QVector<int> TAccRec::children() const
{
    QVector<int> out;
    const int n = std::clamp(SubCount, 0, kMaxSubs);
    for (int i = 0; i < n; ++i)
        out << Subs[size_t(i)];
    return out;
}

TEntryRec entryFromCursor(const Cursor &c)
{
    TEntryRec e;
    e.EntryNum = c.asInt(QStringLiteral("EntryNum"));
    e.Date = c.asDouble(QStringLiteral("Date"));
    e.Amount = c.asDouble(QStringLiteral("Amount"));
    e.Debit = c.asBool(QStringLiteral("Debit"));
    e.Account = c.asInt(QStringLiteral("Account"));
    e.Tow = c.asInt(QStringLiteral("Tow"));
    e.Description = c.asString(QStringLiteral("Description"));
    e.Remarks = c.asString(QStringLiteral("Remarks"));
    e.Voucher = c.asString(QStringLiteral("Voucher"));
    e.Currency = c.asInt(QStringLiteral("Currency"));
    e.Rate = c.asDouble(QStringLiteral("Rate"));
    e.MoveEntry = c.asBool(QStringLiteral("MoveEntry"));
    e.MoveType = c.asInt(QStringLiteral("MoveType"));
    e.MoveSeq = c.asInt(QStringLiteral("MoveSeq"));
    e.MoveCarat = c.asDouble(QStringLiteral("MoveCarat"));
    e.Simple = c.asBool(QStringLiteral("Simple"));
    e.GoldIdx = c.asInt(QStringLiteral("GoldIdx"));
    e.Seq = c.asInt(QStringLiteral("Seq"));
    return e;
}

bool entryToCursor(const TEntryRec &e, Cursor &c)
{
    return c.setValue(QStringLiteral("EntryNum"), e.EntryNum) && c.setValue(QStringLiteral("Date"), e.Date)
           && c.setValue(QStringLiteral("Amount"), e.Amount) && c.setValue(QStringLiteral("Debit"), e.Debit)
           && c.setValue(QStringLiteral("Account"), e.Account) && c.setValue(QStringLiteral("Tow"), e.Tow)
           && c.setValue(QStringLiteral("Description"), e.Description)
           && c.setValue(QStringLiteral("Remarks"), e.Remarks) && c.setValue(QStringLiteral("Voucher"), e.Voucher)
           && c.setValue(QStringLiteral("Currency"), e.Currency) && c.setValue(QStringLiteral("Rate"), e.Rate)
           && c.setValue(QStringLiteral("MoveEntry"), e.MoveEntry)
           && c.setValue(QStringLiteral("MoveType"), e.MoveType) && c.setValue(QStringLiteral("MoveSeq"), e.MoveSeq)
           && c.setValue(QStringLiteral("MoveCarat"), e.MoveCarat) && c.setValue(QStringLiteral("Simple"), e.Simple)
           && c.setValue(QStringLiteral("GoldIdx"), e.GoldIdx);
}

TAccRec accountFromCursor(const Cursor &c)
{
    TAccRec a;
    a.Code = c.asString(QStringLiteral("Code"));
    a.Num = c.asInt(QStringLiteral("Num"));
    a.Kind = c.asInt(QStringLiteral("Kind"));
    a.Father = c.asInt(QStringLiteral("Father"));
    a.Name = c.asString(QStringLiteral("Name"));
    a.Name2 = c.asString(QStringLiteral("Name2"));
    a.Type = c.asInt(QStringLiteral("Type"));
    a.PostTo = c.asInt(QStringLiteral("PostTo"));
    a.Cur = c.asInt(QStringLiteral("Cur"));
    a.Tel = c.asString(QStringLiteral("Tel"));
    a.Tel2 = c.asString(QStringLiteral("Tel2"));
    a.Fax = c.asString(QStringLiteral("Fax"));
    a.Email = c.asString(QStringLiteral("Email"));
    a.Address = c.asString(QStringLiteral("Address"));
    a.Size = c.asInt(QStringLiteral("Size"));
    a.Country = c.asInt(QStringLiteral("Country"));
    a.City = c.asString(QStringLiteral("City"));
    a.Zip = c.asString(QStringLiteral("Zip"));
    a.bbGold = c.asDouble(QStringLiteral("bbGold"));
    a.cbGold = c.asDouble(QStringLiteral("cbGold"));
    a.GoldTotCr = c.asDouble(QStringLiteral("GoldTotCr"));
    a.GoldTotDe = c.asDouble(QStringLiteral("GoldTotDe"));
    a.bbCash = c.asDouble(QStringLiteral("bbCash"));
    a.bRate = c.asDouble(QStringLiteral("bRate"));
    a.cbCash = c.asDouble(QStringLiteral("cbCash"));
    a.cbCurCash = c.asDouble(QStringLiteral("cbCurCash"));
    a.CashTotCr = c.asDouble(QStringLiteral("CashTotCr"));
    a.CashTotDe = c.asDouble(QStringLiteral("CashTotDe"));
    a.Remarks = c.asString(QStringLiteral("Remarks"));
    a.Inactive = c.asBool(QStringLiteral("Inactive"));
    a.SubCount = c.asInt(QStringLiteral("SubCount"));
    const QByteArray subs = c.asBytes(QStringLiteral("Subs"));
    for (int i = 0; i < kMaxSubs; ++i)
        a.Subs[size_t(i)] = readUInt16(subs, i * 2);
    a.PostDate = c.asDouble(QStringLiteral("PostDate"));
    a.PostCashBalance = c.asDouble(QStringLiteral("PostCashBalance"));
    a.PostGoldBalance = c.asDouble(QStringLiteral("PostGoldBalance"));
    a.Carat = c.asInt(QStringLiteral("Carat"));
    a.Title = c.asString(QStringLiteral("Title"));
    a.Suffix = c.asString(QStringLiteral("Suffix"));
    a.GoldCashOpen = c.asDouble(QStringLiteral("GoldCashOpen"));
    a.GoldCashBalance = c.asDouble(QStringLiteral("GoldCashBalance"));
    a.Private = c.asInt(QStringLiteral("Private"));
    a.Seq = c.asInt(QStringLiteral("Seq"));
    return a;
}

bool accountIdentityToCursor(const TAccRec &a, Cursor &c)
{
    return c.setValue(QStringLiteral("Code"), a.Code) && c.setValue(QStringLiteral("Num"), a.Num)
           && c.setValue(QStringLiteral("Kind"), a.Kind) && c.setValue(QStringLiteral("Father"), a.Father)
           && c.setValue(QStringLiteral("Name"), a.Name) && c.setValue(QStringLiteral("Name2"), a.Name2)
           && c.setValue(QStringLiteral("Type"), a.Type) && c.setValue(QStringLiteral("PostTo"), a.PostTo)
           && c.setValue(QStringLiteral("Cur"), a.Cur) && c.setValue(QStringLiteral("Tel"), a.Tel)
           && c.setValue(QStringLiteral("Tel2"), a.Tel2) && c.setValue(QStringLiteral("Fax"), a.Fax)
           && c.setValue(QStringLiteral("Email"), a.Email) && c.setValue(QStringLiteral("Address"), a.Address)
           && c.setValue(QStringLiteral("Size"), a.Size) && c.setValue(QStringLiteral("Remarks"), a.Remarks)
           && c.setValue(QStringLiteral("Inactive"), a.Inactive) && c.setValue(QStringLiteral("Private"), a.Private)
           && c.setValue(QStringLiteral("PostDate"), a.PostDate)
           && c.setValue(QStringLiteral("PostCashBalance"), a.PostCashBalance)
           && c.setValue(QStringLiteral("PostGoldBalance"), a.PostGoldBalance)
           && c.setValue(QStringLiteral("Carat"), a.Carat) && c.setValue(QStringLiteral("Title"), a.Title)
           && c.setValue(QStringLiteral("Suffix"), a.Suffix) && c.setValue(QStringLiteral("Country"), a.Country)
           && c.setValue(QStringLiteral("City"), a.City) && c.setValue(QStringLiteral("Zip"), a.Zip);
}

bool accountSubsToCursor(const TAccRec &a, Cursor &c)
{
    QByteArray bytes(kSubsBytes, '\0');
    for (int i = 0; i < kMaxSubs; ++i)
        writeUInt16(bytes, i * 2, a.Subs[size_t(i)]);
    return c.setValue(QStringLiteral("Subs"), bytes) && c.setValue(QStringLiteral("SubCount"), a.SubCount);
}

} // namespace orv
