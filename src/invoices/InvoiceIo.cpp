// Invoice records to and from their rows, and reading an invoice back.

#include "InvoiceInternal.h"

#include "posting/Numbers.h"
#include "posting/Stock.h"
#include "shell/Books.h"

namespace orv {

using namespace invoice_internal;

TInvHeadRec invoiceHeadFromCursor(const Cursor &c)
{
    TInvHeadRec h;
    h.Kind = c.asInt(QStringLiteral("Kind"));
    h.Num = c.asInt(QStringLiteral("Num"));
    h.Date = c.asDouble(QStringLiteral("Date"));
    h.AccSeq = c.asInt(QStringLiteral("AccSeq"));
    h.AccName = c.asString(QStringLiteral("AccName"));
    h.Cur = c.asInt(QStringLiteral("Cur"));
    h.Rate = c.asDouble(QStringLiteral("Rate"));
    h.PriceGrp = c.asInt(QStringLiteral("PriceGrp"));
    h.PayType = c.asInt(QStringLiteral("PayType"));
    h.Remarks = c.asString(QStringLiteral("Remarks"));
    h.InvAcc = c.asInt(QStringLiteral("InvAcc"));
    h.DisAcc = c.asInt(QStringLiteral("DisAcc"));
    h.CashAcc = c.asInt(QStringLiteral("CashAcc"));
    h.PayAmount = c.asDouble(QStringLiteral("PayAmount"));
    h.PayEntry = c.asInt(QStringLiteral("PayEntry"));
    h.Entry = c.asInt(QStringLiteral("Entry"));
    h.Amount = c.asDouble(QStringLiteral("Amount"));
    h.Discount = c.asDouble(QStringLiteral("Discount"));
    h.Net = c.asDouble(QStringLiteral("Net"));
    h.GoldEntry = c.asBool(QStringLiteral("GoldEntry"));
    h.ItemsType = c.asInt(QStringLiteral("ItemsType"));
    h.Carat = c.asInt(QStringLiteral("Carat"));
    h.GDis_Acc = c.asInt(QStringLiteral("GDis_Acc"));
    h.WDis_Acc = c.asInt(QStringLiteral("WDis_Acc"));
    h.GDis_Amount = c.asDouble(QStringLiteral("GDis_Amount"));
    h.WDis_Amount = c.asDouble(QStringLiteral("WDis_Amount"));
    h.GoldTotal = c.asDouble(QStringLiteral("GoldTotal"));
    h.WageTotal = c.asDouble(QStringLiteral("WageTotal"));
    h.ItemsType2 = c.asInt(QStringLiteral("ItemsType2"));
    h.RAmount = c.asDouble(QStringLiteral("RAmount"));
    h.Rate2 = c.asDouble(QStringLiteral("Rate2"));
    h.Store = c.asInt(QStringLiteral("Store"));
    h.Seq = c.asInt(QStringLiteral("Seq"));
    return h;
}

bool invoiceHeadToCursor(const TInvHeadRec &h, Cursor &c)
{
    const std::initializer_list<std::pair<const char *, QVariant>> values = {
        {"Kind", h.Kind},
        {"Num", h.Num},
        {"Date", h.Date},
        {"AccSeq", h.AccSeq},
        {"AccName", h.AccName},
        {"Cur", h.Cur},
        {"Rate", h.Rate},
        {"PriceGrp", h.PriceGrp},
        {"PayType", h.PayType},
        {"Remarks", h.Remarks},
        {"InvAcc", h.InvAcc},
        {"DisAcc", h.DisAcc},
        {"CashAcc", h.CashAcc},
        {"PayAmount", h.PayAmount},
        {"PayEntry", h.PayEntry},
        {"Entry", h.Entry},
        {"Amount", h.Amount},
        {"Discount", h.Discount},
        {"Net", h.Net},
        {"GoldEntry", h.GoldEntry},
        {"ItemsType", h.ItemsType},
        {"Carat", h.Carat},
        {"GDis_Acc", h.GDis_Acc},
        {"WDis_Acc", h.WDis_Acc},
        {"GDis_Amount", h.GDis_Amount},
        {"WDis_Amount", h.WDis_Amount},
        {"GoldTotal", h.GoldTotal},
        {"WageTotal", h.WageTotal},
        {"ItemsType2", h.ItemsType2},
        {"RAmount", h.RAmount},
        {"Rate2", h.Rate2},
        {"Store", h.Store}};
    for (const auto &[name, value] : values)
        if (!c.setValue(QLatin1String(name), value))
            return false;
    return true;
}

TInvLineRec invoiceLineFromCursor(const Cursor &c)
{
    TInvLineRec l;
    l.InvSeq = c.asInt(QStringLiteral("InvSeq"));
    l.Kind = c.asInt(QStringLiteral("Kind"));
    l.Num = c.asInt(QStringLiteral("Num"));
    l.Date = c.asDouble(QStringLiteral("Date"));
    l.AccSeq = c.asInt(QStringLiteral("AccSeq"));
    l.InvAcc = c.asInt(QStringLiteral("InvAcc"));
    l.AType = c.asInt(QStringLiteral("AType"));
    l.ProdSeq = c.asInt(QStringLiteral("ProdSeq"));
    l.Qty = c.asInt(QStringLiteral("Qty"));
    l.Weight = c.asDouble(QStringLiteral("Weight"));
    l.Price = c.asDouble(QStringLiteral("Price"));
    l.Remarks = c.asString(QStringLiteral("Remarks"));
    l.Cur = c.asInt(QStringLiteral("Cur"));
    l.Rate = c.asDouble(QStringLiteral("Rate"));
    l.GramPrice = c.asDouble(QStringLiteral("GramPrice"));
    l.TotWage = c.asDouble(QStringLiteral("TotWage"));
    l.WageType = c.asInt(QStringLiteral("WageType"));
    l.Store = c.asInt(QStringLiteral("Store"));
    l.ToStore = c.asInt(QStringLiteral("ToStore"));
    l.CostWage = c.asDouble(QStringLiteral("CostWage"));
    l.GoldLoss = c.asDouble(QStringLiteral("GoldLoss"));
    l.Seq = c.asInt(QStringLiteral("Seq"));
    return l;
}

bool invoiceLineToCursor(const TInvLineRec &l, Cursor &c)
{
    const std::initializer_list<std::pair<const char *, QVariant>> values = {
        {"InvSeq", l.InvSeq},     {"Kind", l.Kind},     {"Num", l.Num},         {"Date", l.Date},
        {"AccSeq", l.AccSeq},     {"InvAcc", l.InvAcc}, {"AType", l.AType},     {"ProdSeq", l.ProdSeq},
        {"Qty", l.Qty},           {"Weight", l.Weight}, {"Price", l.Price},     {"Remarks", l.Remarks},
        {"Cur", l.Cur},           {"Rate", l.Rate},     {"GramPrice", l.GramPrice}, {"TotWage", l.TotWage},
        {"WageType", l.WageType}, {"Store", l.Store},   {"ToStore", l.ToStore}, {"CostWage", l.CostWage},
        {"GoldLoss", l.GoldLoss}};
    for (const auto &[name, value] : values)
        if (!c.setValue(QLatin1String(name), value))
            return false;
    return true;
}

// ---- reading ----------------------------------------------------------------

bool ReadInvoiceHeader(Books &books, int seq, TInvHeadRec *out)
{
    Cursor c(books.db(), kHeads);
    if (!c.open() || !c.findKey({seq}))
        return false;
    *out = invoiceHeadFromCursor(c);
    return true;
}

bool WriteInvoiceHeader(Books &books, const TInvHeadRec &head, bool modify, int &seq)
{
    Cursor c(books.db(), kHeads);
    if (!c.open())
        return false;
    if (modify ? !(c.findKey({seq}) && c.edit()) : !c.insert())
        return false;
    if (!invoiceHeadToCursor(head, c) || !c.post()) {
        qWarning("Cannot store an invoice header: %s", qPrintable(c.lastError()));
        c.cancel();
        return false;
    }
    seq = c.asInt(QStringLiteral("Seq"));
    return true;
}

void DeriveInvoiceLine(Books &books, const TInvHeadRec &head, TInvLineRec &line)
{
    line.Rate2 = head.Rate2;
    line.Carat = 0;
    line.DiamTotal = 0;
    if (line.AType == int(InvItemsType::Gold)) {
        TGoldRec card;
        if (line.ProdSeq != 0 && ReadGold(books, line.ProdSeq, &card))
            line.Carat = card.Karat;
        if (line.GramPrice == 0)
            line.GramPrice = line.Price;
        line.Total = line.Weight * line.Price;
    } else if (line.AType == int(InvItemsType::Diamond)) {
        line.Total = line.Weight * line.Price;
    } else {
        TProdRec prod;
        if (line.ProdSeq != 0 && ReadProduct(books, &prod, line.ProdSeq)) {
            line.Carat = prod.Carat;
            line.DiamTotal = prod.DiamTotal;
            if (!prod.isKind(TProdKind::pkGold))
                line.TotWage = 0;
        }
        line.Total = line.Price * line.Qty;
    }
}

double InvoiceLineWagePerUnit(Books &books, const TInvLineRec &line)
{
    bool perGram = line.WageType == int(WageType::PerGram);
    if (isProductItems(line.AType)) {
        TProdRec prod;
        perGram = perGram && ReadProduct(books, &prod, line.ProdSeq) && prod.isKind(TProdKind::pkGold);
    }
    if (line.Weight == 0)
        return 0;
    return SafeDivide(perGram ? line.Weight : line.Qty, line.TotWage);
}

bool ReadInvoiceLine(Books &books, int lineSeq, TInvLineRec *out)
{
    Cursor c(books.db(), kLines);
    if (!c.open() || !c.findKey({lineSeq}))
        return false;
    TInvLineRec line = invoiceLineFromCursor(c);
    TInvHeadRec head;
    if (!ReadInvoiceHeader(books, line.InvSeq, &head))
        return false;
    DeriveInvoiceLine(books, head, line);
    *out = line;
    return true;
}

QVector<TInvLineRec> ReadInvoiceLines(Books &books, const TInvHeadRec &head, QVector<TInvLineRec> *returned)
{
    QVector<TInvLineRec> lines;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, head.Seq))
        return lines;
    for (bool on = c.first(); on; on = c.next()) {
        TInvLineRec line = invoiceLineFromCursor(c);
        DeriveInvoiceLine(books, head, line);
        if (returned && isTakenBack(head, line))
            *returned << line;
        else
            lines << line;
    }
    return lines;
}

} // namespace orv
