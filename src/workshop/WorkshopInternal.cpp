#include "WorkshopInternal.h"

#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

namespace orv::workshop_internal {

bool postPair(PostingUnit &unit, const TEntryRec &base, int account, int tow, bool debit, double amount)
{
    TEntryRec first = base;
    first.Account = account;
    first.Tow = tow;
    first.Debit = debit;
    first.Amount = amount;
    TEntryRec mirror = first;
    mirror.Account = tow;
    mirror.Tow = account;
    mirror.Debit = !debit;
    return PostEntryLine(unit, first) && PostEntryLine(unit, mirror);
}

bool postGoldPair(PostingUnit &unit, TEntryRec base, int account, int tow, bool debit, double weight, int carat)
{
    Books &books = unit.books();
    base.Currency = kGoldCurrency;
    base.Rate = GoldPriceAt(books, 1, carat, dateFromDouble(base.Date));
    base.MoveCarat = CaratFactor(books, carat);
    return postPair(unit, base, account, tow, debit, weight);
}

int constantsAccount(Books &books, DefaultAccount which)
{
    const int seq = books.settings().block.defaultAccount(which);
    if (seq == 0)
        books.prompt().error(books.tr(QStringLiteral("Select the account on constants")));
    return seq;
}

int moveByNumber(Books &books, const QString &table, const QVariantList &prefix, int num, int move)
{
    Cursor c(books.db(), table, QStringLiteral("NumIdx"));
    if (!c.open())
        return 0;
    QVariantList low = prefix, high = prefix;
    if (!prefix.isEmpty() && !c.setRange(low, high))
        return 0;
    bool on = false;
    switch (move) {
    case 0: on = c.first(); break;
    case 3: on = c.last(); break;
    case 1: {
        QVariantList key = prefix;
        key << num;
        if (c.findNearest(key) && !c.eof())
            on = c.prior() && !c.bof() && c.asInt(QStringLiteral("Num")) < num;
        else
            on = c.last() && c.asInt(QStringLiteral("Num")) < num;
        break;
    }
    case 2: {
        QVariantList key = prefix;
        key << num + 1;
        on = c.findNearest(key) && c.asInt(QStringLiteral("Num")) > num;
        break;
    }
    default: break;
    }
    return on && c.hasRecord() ? c.asInt(QStringLiteral("Seq")) : 0;
}

QString productCode(Books &books, int seq)
{
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("SeqIdx"));
    return seq != 0 && c.open() && c.findKey({seq}) ? c.asString(QStringLiteral("Code")) : QString();
}

double keptWeight(double weight)
{
    return RoundTo(kStockDecimals, weight);
}

} // namespace orv::workshop_internal
