#include "Invoice.h"

#include "posting/Bounds.h"

#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "store/Prompt.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/Cursor.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

const QString kHeads = QStringLiteral("FileInvH");
const QString kLines = QStringLiteral("FileInvD");

constexpr int kMinInt = std::numeric_limits<qint32>::min();
constexpr int kMaxInt = std::numeric_limits<qint32>::max();

bool isKind(int kind, std::initializer_list<InvoiceKind> kinds)
{
    for (InvoiceKind k : kinds)
        if (kind == int(k))
            return true;
    return false;
}

QDate dateOf(double days) { return dateFromDouble(days); }

// Entry text of a kind, before the number.
QString entryText(int kind)
{
    switch (InvoiceKind(kind)) {
    case InvoiceKind::Purchase: return QStringLiteral("Purchase in invoice");
    case InvoiceKind::PurchaseReturn: return QStringLiteral("Purchase Ret. in invoice");
    case InvoiceKind::Sales: return QStringLiteral("Sales in invoice");
    case InvoiceKind::SalesReturn: return QStringLiteral("Sales Ret. in invoice");
    case InvoiceKind::In: return QStringLiteral("In in invoice");
    case InvoiceKind::Out: return QStringLiteral("Out in invoice");
    case InvoiceKind::Replace: return QStringLiteral("Exchange invoice");
    default: return QString();
    }
}

// The stored lines of an invoice, in line order, as a range on LinkIdx.
bool openLines(Cursor &c, int invSeq)
{
    return c.open() && c.setRange({invSeq, kMinInt}, {invSeq, kMaxInt});
}

// Whether the taken-back side of a replace invoice holds this stored line.
bool isTakenBack(const TInvHeadRec &head, const TInvLineRec &line)
{
    return head.Kind == int(InvoiceKind::Replace) && line.Kind == int(InvoiceKind::Purchase);
}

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

QString InvoiceKindName(int kind)
{
    static const char *const names[kInvoiceKindCount] = {"Purchase", "Purchse Ret.", "Sales",
                                                         "Sales Ret.", "In", "Out",
                                                         "Stock Invoice", "Replace", "Transfer"};
    return kind >= 0 && kind < kInvoiceKindCount ? QString::fromLatin1(names[kind]) : QString();
}

bool InvoiceHasEntry(int kind)
{
    return !isKind(kind, {InvoiceKind::StockInvoice, InvoiceKind::Transfer});
}

bool InvoiceCounterDebit(int kind)
{
    return isKind(kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::In});
}

int NextInvoiceNumber(Books &books, int kind)
{
    Cursor c(books.db(), kHeads, QStringLiteral("NumIdx"));
    if (!c.open() || !c.setRange({kind, kMinInt}, {kind, kMaxInt}) || !c.last())
        return 1;
    const int last = c.asInt(QStringLiteral("Num"));
    return last == kMaxInt ? 0 : std::max(last, 0) + 1;
}

int FindInvoice(Books &books, int kind, int num)
{
    Cursor c(books.db(), kHeads, QStringLiteral("NumIdx"));
    if (!c.open() || !c.findKey({kind, num}))
        return 0;
    return c.asInt(QStringLiteral("Seq"));
}

int DefaultInvoiceAccount(Books &books, int kind, int itemsType)
{
    const ConstantsBlock &block = books.settings().block;
    auto byItems = [&](DefaultAccount gold, DefaultAccount diamond, DefaultAccount product) {
        if (itemsType == int(InvItemsType::Gold))
            return block.defaultAccount(gold);
        if (itemsType == int(InvItemsType::Diamond))
            return block.defaultAccount(diamond);
        return block.defaultAccount(product);
    };
    switch (InvoiceKind(kind)) {
    case InvoiceKind::Purchase:
        return byItems(DefaultAccount::PurchaseGold, DefaultAccount::PurchaseDiamond, DefaultAccount::PurchaseProduct);
    case InvoiceKind::PurchaseReturn:
        return byItems(DefaultAccount::PurchaseReturnGold, DefaultAccount::PurchaseReturnDiamond,
                       DefaultAccount::PurchaseReturnProduct);
    case InvoiceKind::Sales: return block.defaultAccount(DefaultAccount::Sales);
    case InvoiceKind::SalesReturn: return block.defaultAccount(DefaultAccount::SalesReturn);
    case InvoiceKind::In: return block.defaultAccount(DefaultAccount::In);
    case InvoiceKind::Out: return block.defaultAccount(DefaultAccount::Out);
    case InvoiceKind::Replace: return block.defaultAccount(DefaultAccount::ReplaceAccount);
    default: return 0;
    }
}

// ---- records <-> rows -------------------------------------------------------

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

// ---- totals -----------------------------------------------------------------

InvoiceTotals ComputeInvoiceTotals(Books &books, TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                                   const QVector<TInvLineRec> &returned)
{
    const Settings &settings = books.settings();
    const int R = CurrencyDecimals(books, head.Cur);
    const int w = settings.workWeightDecimals();

    // The invoice carat: the account's, unless no line is of that carat.
    int carat = settings.workDefCarat();
    TAccRec acc;
    if (head.AccSeq != 0 && ReadAccount(books, head.AccSeq, &acc))
        carat = acc.Carat;
    bool caratUsed = false;
    int firstCarat = -1;
    double wageSum = 0, gross = 0, pure = 0, amountSum = 0, backSum = 0;
    for (const TInvLineRec &l : lines) {
        if (l.ProdSeq == 0)
            continue;
        if (firstCarat < 0)
            firstCarat = l.Carat;
        caratUsed = caratUsed || l.Carat == carat;
        wageSum += l.TotWage + l.DiamTotal;
        gross += l.Weight;
        pure += l.Weight * CaratFactor(books, l.Carat);
        amountSum += l.Total;
    }
    for (const TInvLineRec &l : returned)
        if (l.ProdSeq != 0)
            backSum += l.Total;
    if (!caratUsed && firstCarat >= 0)
        carat = firstCarat;
    head.Carat = carat;

    InvoiceTotals t;
    t.grossWeight = RoundTo(w, gross);
    t.pureWeight = RoundTo(w, pure / 1000.0);
    head.GoldTotal = RoundTo(R, pure / CaratFactor(books, carat));
    head.WageTotal = RoundTo(R, wageSum);
    t.wageAfterDiscount = RoundTo(R, head.WageTotal - head.WDis_Amount);
    t.goldAfterDiscount = RoundTo(R, head.GoldTotal - head.GDis_Amount);
    head.RAmount = RoundTo(R, backSum);
    if (head.GoldEntry) {
        const QDate date = dateOf(head.Date);
        double G = 0;
        if (head.Kind == int(InvoiceKind::StockInvoice)) {
            G = GoldPriceAt(books, 1, carat, date);
            if (head.Cur != settings.ProdCostCur)
                G = SafeDivide(RateAtDate(books, settings.ProdCostCur, date), G);
        } else {
            const QDate today = books.today();
            G = GoldPriceAt(books, 2, carat, today);
            const int goldCur = settings.block.goldCurrency();
            if (head.Cur != goldCur)
                G = SafeDivide(head.Rate, G * RateAtDate(books, goldCur, today));
        }
        head.Amount = head.GoldTotal * G + head.WageTotal;
        head.Discount = G * head.GDis_Amount + head.WDis_Amount;
        head.Net = head.Amount - head.Discount - head.RAmount;
    } else {
        head.Amount = RoundTo(R, amountSum);
        head.Net = RoundTo(R, head.Amount - head.Discount) - head.RAmount;
    }
    if (head.PayType == int(PayType::Cash))
        head.PayAmount = head.Net;
    return t;
}

QString CheckInvoiceHeader(Books &books, const TInvHeadRec &head)
{
    Q_UNUSED(books);
    if (InvoiceHasEntry(head.Kind)) {
        if (head.AccSeq == 0)
            return QStringLiteral("Please select account.");
        if (head.InvAcc == 0)
            return QStringLiteral("Please select second account.");
    }
    if (head.PayAmount != 0 && head.CashAcc == 0)
        return QStringLiteral("Please select cash account.");
    if (head.Discount != 0 && head.DisAcc == 0 && !head.GoldEntry)
        return QStringLiteral("Please select discount account.");
    if (head.GDis_Amount != 0 && head.GDis_Acc == 0)
        return QStringLiteral("Please select gold discount account.");
    if (head.WDis_Amount != 0 && head.WDis_Acc == 0)
        return QStringLiteral("Please select wage discount account.");
    return QString();
}

// ---- the window's line checks ---------------------------------------------

namespace {

// Whether the stored invoice holds a line of this item.
bool onStoredInvoice(Books &books, int storedSeq, int atype, int item)
{
    if (storedSeq == 0)
        return false;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, storedSeq))
        return false;
    for (bool on = c.first(); on; on = c.next())
        if (c.asInt(QStringLiteral("ProdSeq")) == item
            && isProductItems(c.asInt(QStringLiteral("AType"))) == isProductItems(atype)
            && (isProductItems(atype) || c.asInt(QStringLiteral("AType")) == atype))
            return true;
    return false;
}

// Whether a line of another stock invoice holds this item (products of both
// items types count as one).
bool onOtherStockInvoice(Books &books, int storedSeq, int atype, int item)
{
    Cursor c(books.db(), kLines, QStringLiteral("ProdIdx"));
    if (!c.open())
        return false;
    const QVector<int> types = isProductItems(atype) ? QVector<int>{2, 3} : QVector<int>{atype};
    for (int t : types) {
        if (!c.setRange({t, item, -1e300}, {t, item, 1e300}))
            continue;
        for (bool on = c.first(); on; on = c.next())
            if (c.asInt(QStringLiteral("Kind")) == int(InvoiceKind::StockInvoice)
                && c.asInt(QStringLiteral("InvSeq")) != storedSeq)
                return true;
    }
    return false;
}

bool outgoingForSoldCheck(int kind)
{
    return !isKind(kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn, InvoiceKind::StockInvoice});
}

} // namespace

QString CheckInvoiceLine(Books &books, const TInvHeadRec &head, const TInvLineRec &line, int storedSeq)
{
    if (line.ProdSeq == 0)
        return QString();
    const bool stock = head.Kind == int(InvoiceKind::StockInvoice);
    if (stock && onOtherStockInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This item is already exist in stock invoices"));
    if (!isProductItems(line.AType))
        return QString();
    TProdRec p;
    if (!ReadProduct(books, &p, line.ProdSeq))
        return QString();
    if (!stock && !p.Deleted && !onStoredInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This article was deleted."));
    if (books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable) && outgoingForSoldCheck(head.Kind)
        && !p.Multi && (p.isKind(TProdKind::pkGold) || p.isKind(TProdKind::pkWatch)) && !p.Sold
        && !onStoredInvoice(books, storedSeq, line.AType, line.ProdSeq))
        return books.tr(QStringLiteral("This article was sold."));
    return QString();
}

QString CheckInvoiceAdd(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines, int storedSeq)
{
    if (!isProductItems(head.ItemsType))
        return QString();
    const bool option = books.settings().block.option(OptionFlag::MessageWhenQuantityNotAvailable);
    for (const TInvLineRec &l : lines) {
        TProdRec p;
        if (l.ProdSeq == 0 || !ReadProduct(books, &p, l.ProdSeq)
            || onStoredInvoice(books, storedSeq, head.ItemsType, l.ProdSeq))
            continue;
        if (option && outgoingForSoldCheck(head.Kind) && !p.Multi && !p.Sold)
            return books.tr(QStringLiteral("There are items solded in the invoice."));
        if (!outgoingForSoldCheck(head.Kind) && storedSeq != 0 && p.InvQty > 0)
            return books.tr(QStringLiteral("You already purchased this item.")) + QLatin1Char(' ')
                + books.tr(QStringLiteral("Item No.:")) + QLatin1Char(' ') + p.Code;
    }
    return QString();
}

QString CheckInvoiceValues(Books &books, const TInvHeadRec &head, const QVector<TInvLineRec> &lines,
                           const QVector<TInvLineRec> &returned)
{
    auto tr = [&](const char *text) { return books.tr(QString::fromLatin1(text)); };
    if (QString m = documentDateError(tr("Date"), head.Date); !m.isEmpty())
        return m;
    if (head.Num <= 0)
        return head.Num == 0 ? numbersUsedUpText(books, QStringLiteral("invoices"))
                             : tr("The invoice number must be above 0");
    struct Value {
        const char *field;
        double value;
        Measure measure;
    };
    auto firstOut = [&](const QString &where, std::initializer_list<Value> values) {
        for (const Value &v : values)
            if (QString m = boundsError(where + tr(v.field), v.value, v.measure); !m.isEmpty())
                return m;
        return QString();
    };
    for (const auto &[list, name] : {std::pair{&lines, "lines"}, std::pair{&returned, "returned"}}) {
        for (int i = 0; i < list->size(); ++i) {
            const TInvLineRec &l = list->at(i);
            if (l.ProdSeq == 0)
                continue;
            const QString where = QStringLiteral("%1 %2: ").arg(QLatin1String(name)).arg(i + 1);
            if (QString m = firstOut(where, {{"Weight", l.Weight, Measure::Weight},
                                             {"Qty", double(l.Qty), Measure::Quantity},
                                             {"Price", l.Price, Measure::Price},
                                             {"GramPrice", l.GramPrice, Measure::Price},
                                             {"TotWage", l.TotWage, Measure::Amount},
                                             {"CostWage", l.CostWage, Measure::Amount},
                                             {"GoldLoss", l.GoldLoss, Measure::Weight},
                                             {"Total", l.Total, Measure::Amount},
                                             {"DiamTotal", l.DiamTotal, Measure::Amount}});
                !m.isEmpty())
                return m;
        }
    }
    return firstOut(QString(), {{"Rate", head.Rate, Measure::Rate},
                                {"Rate2", head.Rate2, Measure::Rate},
                                {"Discount", head.Discount, Measure::Amount},
                                {"GDis_Amount", head.GDis_Amount, Measure::Weight},
                                {"WDis_Amount", head.WDis_Amount, Measure::Amount},
                                {"PayAmount", head.PayAmount, Measure::Amount},
                                {"Amount", head.Amount, Measure::Amount},
                                {"RAmount", head.RAmount, Measure::Amount},
                                {"Net", head.Net, Measure::Amount},
                                {"GoldTotal", head.GoldTotal, Measure::Weight},
                                {"WageTotal", head.WageTotal, Measure::Amount},
                                {"Amount", head.Amount * head.Rate, Measure::Amount}});
}

// ---- saving -----------------------------------------------------------------

bool SaveInvoiceLine(Books &books, TInvLineRec &line, int invSeq, bool withStock)
{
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
        Cursor c(books.db(), kLines);
        if (!c.open() || !c.insert())
            return false;
        if (!invoiceLineToCursor(line, c) || !c.post()) {
            qWarning("Cannot store an invoice line: %s", qPrintable(c.lastError()));
            c.cancel();
            return false;
        }
        line.Seq = c.asInt(QStringLiteral("Seq"));
    }
    const QDate date = dateOf(head.Date);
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
                if (prod.isKind(TProdKind::pkWatch))
                    prod.Handcraft = SafeDivide(RateAtDate(books, books.settings().ProdCostCur, date),
                                                line.Price * line.Rate);
            }
            if (!SaveProduct(books, prod, prod.Seq, true, false))
                return false;
        }
    }
    if (!withStock)
        return true;
    return PostLineStock(books, line, head) && UpdateLineCost(books, line, head);
}

namespace {

// A stored invoice as one save read it.
struct StoredInvoice {
    bool found = false;
    TInvHeadRec head;
    QVector<TInvLineRec> lines;
    QVector<TInvLineRec> returned;
    bool operator==(const StoredInvoice &) const = default;
};

StoredInvoice readStoredInvoice(Books &books, int seq)
{
    StoredInvoice s;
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
    Prompt::AllAnswer m_all = Prompt::AllAnswer::Yes;
};

// Steps 2, 3 and 5 of a given-out line; taken-back lines skip them.
bool saveGivenLine(Books &books, const TInvHeadRec &head, TInvLineRec &line, SoldQuestion &sold)
{
    const QDate date = dateOf(head.Date);
    line.AType = head.ItemsType;
    line.Kind = head.Kind == int(InvoiceKind::Replace) ? int(InvoiceKind::Sales) : head.Kind;
    line.InvAcc = head.InvAcc;
    if (!isKind(head.Kind, {InvoiceKind::Sales, InvoiceKind::SalesReturn, InvoiceKind::Replace}))
        line.CostWage = line.TotWage;
    TProdRec prod;
    const bool isProduct = isProductItems(line.AType);
    if (line.AType == int(InvItemsType::Product) && ReadProduct(books, &prod, line.ProdSeq)) {
        const double cost = prod.isKind(TProdKind::pkGold) ? prod.Handcraft
                                                            : ProductCost(books, prod.Seq, prod.CostCur, date);
        line.CostWage = cost * RateAtDate(books, prod.CostCur, date);
        if (head.Cur != 0)
            line.CostWage = SafeDivide(RateAtDate(books, head.Cur, date), line.CostWage);
    }
    if (!SaveInvoiceLine(books, line, head.Seq, true))
        return false;

    if (!isProduct || !changesProductState(head.Kind) || !ReadProduct(books, &prod, line.ProdSeq)
        || !keepsSoldState(prod))
        return true;
    const bool outgoing = head.Kind != int(InvoiceKind::SalesReturn);
    prod.Sold = !outgoing;
    if (outgoing) {
        prod.Cust = head.AccSeq;
        prod.CustName = head.AccName;
        prod.Date = head.Date;
        prod.SoldPrice = line.Total;
        prod.SoldCur = head.Cur;
        prod.SoldRate = head.Cur != prod.CostCur && prod.CostCur != 0 ? head.Rate2 : head.Rate;
        prod.SoldLock = true;
    }
    prod.CostType = head.Kind == int(InvoiceKind::Sales) ? int(CostRule::Fixed) : int(CostRule::Calculated);
    prod.Price = head.Cur == prod.CostCur ? line.GramPrice * head.Rate
                                          : SafeDivide(head.Rate2, line.GramPrice * head.Rate);
    if (!sold.ask(prod.Code))
        return true;
    return SaveProduct(books, prod, prod.Seq, true, false);
}

} // namespace

bool SaveInvoice(Books &books, TInvHeadRec &head, QVector<TInvLineRec> lines, QVector<TInvLineRec> returned,
                 bool modify, InvoiceNumbering numbering)
{
    Prompt &prompt = books.prompt();
    if (head.ItemsType == int(InvItemsType::Diamond))
        head.GoldEntry = false;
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
    ComputeInvoiceTotals(books, head, lines, returned);

    if (head.AccSeq != 0 && head.AccSeq == head.CashAcc && head.PayAmount != 0) {
        prompt.error(books.tr(QStringLiteral("Second part should be different than Cash Acc.")));
        return false;
    }
    if (const QString m = CheckInvoiceValues(books, head, lines, returned); !m.isEmpty()) {
        prompt.error(m);
        return false;
    }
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
                    prompt.error(numbersUsedUpText(books, QStringLiteral("invoices")));
                    return false;
                }
                break;
            }
        }
    }
    // What the modify changes, as it was read: checked again under the lock.
    const StoredInvoice loaded = modify ? readStoredInvoice(books, head.Seq) : StoredInvoice();
    if (!requireRight(books, modify ? right::modifyOf(right::NewInvoice) : right::addOf(right::NewInvoice)))
        return false;
    TInvHeadRec stored;
    if (modify && !ReadInvoiceHeader(books, head.Seq, &stored)) {
        prompt.error(books.tr(QStringLiteral("Error in reading invoice header")));
        return false;
    }
    if (const QString problem = CheckInvoiceHeader(books, head); !problem.isEmpty()) {
        prompt.error(books.tr(problem));
        return false;
    }
    bool named = false;
    for (const TInvLineRec &l : std::as_const(lines))
        named = named || l.ProdSeq != 0;
    if (!named) {
        prompt.error(books.tr(QStringLiteral("Empty invoice not allowed.")));
        return false;
    }

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    const int wanted = head.Num;
    if (modify) {
        if (!(readStoredInvoice(books, head.Seq) == loaded) || !loaded.found) {
            prompt.error(books.tr(QLatin1String(kModifiedElsewhereText)));
            unit.cancel();
            return false;
        }
    } else if (FindInvoice(books, head.Kind, head.Num) != 0) {
        // Taken by another station since the number was proposed or asked
        // about: a new invoice never becomes a change of someone else's.
        if ((head.Num = NextInvoiceNumber(books, head.Kind)) == 0) {
            prompt.error(numbersUsedUpText(books, QStringLiteral("invoices")));
            unit.cancel();
            return false;
        }
    }
    // A modified invoice keeps its entry number unless another took it.
    if (!InvoiceHasEntry(head.Kind))
        head.Entry = 0;
    else if (modify)
        head.Entry = stored.Entry;
    else if ((head.Entry = NewEntryNumber(books)) == 0)
        return false;
    int seq = head.Seq;
    if (!WriteInvoiceHeader(books, head, modify, seq))
        return false;
    head.Seq = seq;

    if (modify && !UndoInvoiceLines(books, stored))
        return false;
    SoldQuestion sold(books);
    for (TInvLineRec &l : lines)
        if (l.ProdSeq != 0 && !saveGivenLine(books, head, l, sold))
            return false;
    for (TInvLineRec &l : returned) {
        if (l.ProdSeq == 0)
            continue;
        l.Kind = int(InvoiceKind::Purchase);
        l.AType = head.ItemsType2;
        l.InvAcc = head.InvAcc;
        if (!SaveInvoiceLine(books, l, head.Seq, true))
            return false;
    }
    if (!PostInvoiceEntry(books, head))
        return false;
    if (!unit.commit())
        return false;
    if (head.Num != wanted)
        prompt.information(numberTakenText(books, wanted, head.Num));
    return true;
}

bool UndoInvoiceLines(Books &books, const TInvHeadRec &stored)
{
    Prompt &prompt = books.prompt();
    if (InvoiceHasEntry(stored.Kind) && !DeleteEntry(books, stored.Entry, false))
        return false;
    Cursor c(books.db(), kLines, QStringLiteral("LinkIdx"));
    if (!openLines(c, stored.Seq))
        return false;
    while (!c.isEmpty() && c.first()) {
        TInvLineRec line = invoiceLineFromCursor(c);
        DeriveInvoiceLine(books, stored, line);
        bool ok = true;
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
        if (!c.first() || !c.remove())
            return false;
    }
    return true;
}

// ---- the entry --------------------------------------------------------------

namespace {

struct Group {
    int kind = 0;
    int carat = 0;
    double value = 0;
    double weight = 0;
    double gramPrice = 0;
    bool takenBack = false;
};

} // namespace

bool PostInvoiceEntry(Books &books, TInvHeadRec &head)
{
    if (!InvoiceHasEntry(head.Kind))
        return true;
    Prompt &prompt = books.prompt();
    if (head.Entry == 0 || EntryExists(books, head.Entry)) {
        if ((head.Entry = NewEntryNumber(books)) == 0)
            return false;
        int seq = head.Seq;
        if (!WriteInvoiceHeader(books, head, true, seq))
            return false;
    }
    const int R = CurrencyDecimals(books, head.Cur);
    TAccRec customer;
    ReadAccount(books, head.AccSeq, &customer);

    TEntryRec base;
    base.EntryNum = head.Entry;
    base.Date = head.Date;
    base.Voucher = QString::number(head.Num);
    base.Remarks = head.Remarks;
    base.MoveEntry = true;
    base.MoveType = int(DocumentKind::Invoice);
    base.MoveSeq = head.Seq;
    base.MoveCarat = CaratFactor(books, customer.Carat);

    // One summary per stored line, merged by (carat, line kind) in order of
    // first appearance; gram prices weighted by weight.
    QVector<Group> groups;
    const bool replace = head.Kind == int(InvoiceKind::Replace);
    for (const TInvLineRec &l : ReadInvoiceLines(books, head)) {
        const bool back = isTakenBack(head, l);
        const int t = back ? head.ItemsType2 : head.ItemsType;
        Group s;
        s.kind = l.Kind;
        s.takenBack = back;
        if (t == int(InvItemsType::Gold)) {
            if (head.GoldEntry && !replace) {
                s.carat = l.Carat;
                s.value = l.TotWage;
                s.weight = l.Weight;
                s.gramPrice = l.GramPrice;
            } else {
                s.value = l.Total;
            }
        } else if (t == int(InvItemsType::Diamond)) {
            s.value = l.Total;
        } else {
            TProdRec prod;
            if (ReadProduct(books, &prod, l.ProdSeq)) {
                if (head.GoldEntry && !replace && prod.isKind(TProdKind::pkGold)) {
                    s.value = l.TotWage + l.DiamTotal;
                    s.weight = l.Weight;
                } else {
                    s.value = l.Total;
                }
                s.carat = l.Carat;
                s.gramPrice = l.GramPrice;
            }
        }
        // What the customer gives back lowers what he is charged, whatever
        // the items.
        if (back)
            s.value = -s.value;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group &g) { return g.carat == s.carat && g.kind == s.kind; });
        if (it == groups.end()) {
            groups << s;
            continue;
        }
        it->gramPrice = SafeDivide(it->weight + s.weight, it->weight * it->gramPrice + s.weight * s.gramPrice);
        it->value += s.value;
        it->weight += s.weight;
    }

    const bool S = InvoiceCounterDebit(head.Kind);
    const int counter = head.ItemsType == int(InvItemsType::Diamond)
        ? head.InvAcc
        : DefaultInvoiceAccount(books, head.Kind, head.ItemsType);
    const QString number = QLatin1Char(' ') + QString::number(head.Num);
    bool ok = true;
    auto post = [&](int account, int tow, bool debit, double amount, int currency, double rate,
                    const QString &description, double moveCarat = -1) {
        if (!ok)
            return;
        TEntryRec l = base;
        l.Account = account;
        l.Tow = tow;
        l.Debit = debit;
        l.Amount = amount;
        l.Currency = currency;
        l.Rate = rate;
        l.Description = description;
        if (moveCarat >= 0)
            l.MoveCarat = moveCarat;
        ok = PostEntryLine(books, l);
    };

    const QString text = books.tr(entryText(head.Kind)) + number;
    double A = 0;
    for (const Group &g : std::as_const(groups))
        A += RoundTo(R, g.value);
    if (A != 0)
        post(counter, head.AccSeq, S, A, head.Cur, head.Rate, text);
    if (head.GoldEntry) {
        if (A != 0)
            post(head.AccSeq, counter, !S, A - head.WDis_Amount, head.Cur, head.Rate, text);
    }
    double keptRate = 0, keptFactor = 0;
    if (head.GoldEntry) {
        for (const Group &g : std::as_const(groups)) {
            if (g.weight == 0)
                continue;
            const double rate = g.gramPrice * head.Rate;
            const double factor = CaratFactor(books, g.carat);
            const bool side = g.takenBack ? !S : S;
            post(counter, head.AccSeq, side, g.weight, kGoldCurrency, rate, text, factor);
            const bool invoiceCarat = g.carat == head.Carat;
            post(head.AccSeq, counter, !side, invoiceCarat ? g.weight - head.GDis_Amount : g.weight, kGoldCurrency,
                 rate, text, factor);
            if (invoiceCarat) {
                keptRate = rate;
                keptFactor = factor;
            }
        }
    } else {
        post(head.AccSeq, counter, !S, RoundTo(R, A - head.Discount), head.Cur, head.Rate, text);
    }

    if (head.GDis_Amount != 0 || head.GDis_Acc != 0 || head.DisAcc != 0) {
        const bool side = !InvoiceCounterDebit(head.Kind);
        const QString discountText = books.tr(QStringLiteral("Discount in invoice")) + number;
        if (head.GoldEntry) {
            if (head.GDis_Amount != 0)
                post(head.GDis_Acc, head.AccSeq, side, head.GDis_Amount, kGoldCurrency, keptRate, discountText,
                     keptFactor);
            if (head.WDis_Amount != 0)
                post(head.WDis_Acc, head.AccSeq, side, head.WDis_Amount, head.Cur, head.Rate, discountText);
            if (head.Discount != 0 && head.WDis_Amount + head.GDis_Amount == 0)
                post(head.DisAcc, head.AccSeq, side, head.Discount, head.Cur, head.Rate, discountText);
        } else if (head.Discount != 0) {
            post(head.DisAcc, head.AccSeq, side, head.Discount, head.Cur, head.Rate, discountText);
        }
    }

    if (head.PayAmount != 0) {
        const QString payText = books.tr(QStringLiteral("Cash payment in invoice")) + number;
        const bool debit = isKind(head.Kind, {InvoiceKind::Purchase, InvoiceKind::SalesReturn});
        post(head.AccSeq, head.CashAcc, debit, head.PayAmount, head.Cur, head.Rate, payText);
        post(head.CashAcc, head.AccSeq, !debit, head.PayAmount, head.Cur, head.Rate, payText);
    }
    if (!ok)
        return false;
    if (!IsEntryBalanced(books, head.Entry)) {
        prompt.error(books.tr(QStringLiteral("Entry not balanced.")));
        return false;
    }
    return true;
}

// ---- deleting ---------------------------------------------------------------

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
    if (InvoiceHasEntry(head.Kind) && !DeleteEntry(books, head.Entry, false)) {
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
        const bool state = isProductItems(line.AType) && changesProductState(head.Kind) && !isTakenBack(head, line)
            && ReadProduct(books, &prod, line.ProdSeq) && keepsSoldState(prod);
        if (!ChangeLineStock(books, line.Kind, line.AType, line, head.AccSeq, true))
            return false;
        if (state && ReadProduct(books, &prod, line.ProdSeq)) {
            // Back to where the invoice found it: in stock after an outgoing
            // invoice, sold again after a sales return.
            prod.Sold = head.Kind != int(InvoiceKind::SalesReturn);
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
    if (!heads.open() || !heads.findKey({seq}) || !heads.remove())
        return false;
    return unit.commit();
}

} // namespace orv
