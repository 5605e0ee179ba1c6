/*
 * Turns the JSON "invoice" and "payment" documents of orvanel-cli post into saved records, and
 * deletes either kind of record by Seq. Each poster reads members with Fields and refuses unknown
 * members as well as those that have no place in the chosen kind. It fills a record from the
 * program's defaults or, for a payment with a stored number, from the stored record, and reads the
 * answers last. The save runs with an AnswerPrompt swapped in, and an Unanswered thrown out of it
 * becomes the refusal. Success prints one JSON line.
 */
#include "CliInvoice.h"
#include "CliReader.h"
#include "CliIo.h"
#include "CliDocument.h"

#include "accounts/AccountSave.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "posting/Payment.h"
#include "posting/Posting.h"
#include "posting/Stock.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace orv::cli {

namespace {

// The 32-bit limits as qint64, the bound type that Fields::whole takes.
constexpr qint64 kMinInt = std::numeric_limits<qint32>::min();
constexpr qint64 kMaxInt = std::numeric_limits<qint32>::max();

// Currency 0 is always accepted. Any other currency must have a name in the settings block.
bool validCurrency(Books &books, int cur)
{
    return cur == 0 || !books.settings().block.currencyName(cur).isEmpty();
}

// The highest store index. StoresCount 5 gives 4, and 0 or 1 gives 0, so store 0 is always
// allowed.
int storeLimit(Books &books) { return qMax(1, books.settings().StoresCount) - 1; }

// ---- invoices ---------------------------------------------------------------

const QStringList kLineMembers = {QStringLiteral("ProdSeq"), QStringLiteral("Qty"),      QStringLiteral("Weight"),
                                  QStringLiteral("Price"),   QStringLiteral("Remarks"),  QStringLiteral("GramPrice"),
                                  QStringLiteral("TotWage"), QStringLiteral("WageType"), QStringLiteral("Store"),
                                  QStringLiteral("ToStore"), QStringLiteral("CostWage"), QStringLiteral("GoldLoss")};

bool readLines(Books &books, const QJsonObject &doc, const char *member, const TInvHeadRec &head, int itemsType,
               QVector<TInvLineRec> *out, QString *error)
{
    const QJsonValue v = doc.value(QLatin1String(member));
    if (v.isUndefined() || v.isNull())
        return true;
    // The size limit is checked before any line is read, so an oversized list reads nothing.
    if (!v.isArray() || v.toArray().size() > kMaxInvoiceLines) {
        *error = QStringLiteral("%1 must be a list of at most %2 lines")
                     .arg(QLatin1String(member))
                     .arg(kMaxInvoiceLines);
        return false;
    }
    const QJsonArray list = v.toArray();
    const bool transfer = head.Kind == int(InvoiceKind::Transfer);
    for (int i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("%1 %2: ").arg(QLatin1String(member)).arg(i + 1);
        if (!list[i].isObject()) {
            *error = where + QStringLiteral("must be an object");
            return false;
        }
        const QJsonObject o = list[i].toObject();
        Fields r(books, o, where);
        // Built once per process from the line binding: the binding's members outside
        // kLineMembers, passed to onlyKnown along with the accepted ones.
        static const QStringList kept = keptMembers(bindingOf<TInvLineRec>().names(), kLineMembers);
        r.onlyKnown(kLineMembers, kept);
        TInvLineRec l;
        l.Qty = 1;
        l.Store = head.Store;
        l.ToStore = -1;
        // ProdSeq is required. The other members keep the defaults set above when they are absent.
        if (!r.has("ProdSeq")) {
            *error = where + QStringLiteral("ProdSeq is missing: each line names its item by Seq or code");
            return false;
        }
        // The item must exist for the items type of its list, named by code or by Seq.
        r.item(l, "ProdSeq", itemsType);
        r.whole(l, "Qty", 0, kMaxInt);
        r.number(l, "Weight");
        r.number(l, "Price");
        r.text(l, "Remarks", 50);
        r.number(l, "GramPrice");
        r.number(l, "TotWage");
        r.whole(l, "WageType", 0, 1);
        r.whole(l, "Store", -1, storeLimit(books));
        r.whole(l, "ToStore", -1, storeLimit(books));
        r.number(l, "CostWage");
        r.number(l, "GoldLoss");
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
        // Example: a Transfer line with Store 0 and ToStore 0, or with ToStore left at -1, is
        // refused; Store 0 with ToStore 1 passes.
        if (transfer && (l.ToStore < 0 || l.ToStore == l.Store || l.Store < 0)) {
            *error = where + QStringLiteral("a transfer line needs Store and ToStore, two different stores");
            return false;
        }
        // A ToStore given on any other kind is dropped, so only transfer lines carry one.
        if (!transfer)
            l.ToStore = -1;
        // AType always comes from the list's items type, never from the document.
        l.AType = itemsType;
        *out << l;
    }
    return true;
}

} // namespace

// Reads the header in stages. Kind, Date, the items types, currency and store come first, because
// later checks depend on them. Next come the refusals that depend on the kind, then the defaults,
// then the remaining members. Returns 0 after printing, 1 when a check or the save reports its own
// message, or fail's code.
int postInvoice(Books &books, const QJsonObject &doc)
{
    static const QStringList known = {
        QStringLiteral("document"), QStringLiteral("lines"),       QStringLiteral("returned"),
        QStringLiteral("answers"),  QStringLiteral("Kind"),        QStringLiteral("Num"),
        QStringLiteral("Date"),     QStringLiteral("AccSeq"),      QStringLiteral("AccName"),
        QStringLiteral("Cur"),      QStringLiteral("Rate"),        QStringLiteral("PriceGrp"),
        QStringLiteral("PayType"),  QStringLiteral("Remarks"),     QStringLiteral("GoldEntry"),
        QStringLiteral("ItemsType"), QStringLiteral("ItemsType2"), QStringLiteral("Rate2"),
        QStringLiteral("Store"),    QStringLiteral("InvAcc"),      QStringLiteral("DisAcc"),
        QStringLiteral("CashAcc"),  QStringLiteral("PayAmount"),   QStringLiteral("GDis_Acc"),
        QStringLiteral("WDis_Acc"), QStringLiteral("Discount"),    QStringLiteral("GDis_Amount"),
        QStringLiteral("WDis_Amount")};
    static const QStringList kept = keptMembers(bindingOf<TInvHeadRec>().names(), known);
    Fields r(books, doc, QString());
    r.onlyKnown(known, kept);
    // Unknown members are refused before anything else is read.
    if (!r.ok())
        return fail(r.error());
    if (!r.has("Kind"))
        return fail(QStringLiteral("Kind is missing: 0 Purchase, 1 Purchase return, 2 Sales, 3 Sales return, 4 In, "
                                   "5 Out, 6 Stock invoice, 7 Replace, 8 Transfer"));
    if (!r.has("Date"))
        return fail(QStringLiteral("Date is missing: an invoice needs its date, written YYYY-MM-DD"));
    TInvHeadRec h;
    r.whole(h, "Kind", 0, kInvoiceKindCount - 1);
    QDate date;
    r.date("Date", &date);
    r.whole(h, "ItemsType", 0, 3);
    r.whole(h, "ItemsType2", 0, 3);
    r.whole(h, "Cur", 0, ConstantsBlock::kCurrencyCount - 1);
    r.whole(h, "Store", 0, storeLimit(books));
    if (!r.ok())
        return fail(r.error());
    if (!validCurrency(books, h.Cur))
        return fail(QStringLiteral("Cur %1 is not a currency of these books").arg(h.Cur));
    // A kind without an entry refuses every account, payment and discount member, so none of them
    // is silently ignored.
    const bool entry = InvoiceHasEntry(h.Kind);
    if (!entry)
        for (const char *m : {"AccSeq", "InvAcc", "DisAcc", "CashAcc", "PayAmount", "PayType", "PriceGrp", "Discount",
                               "GDis_Acc", "WDis_Acc", "GDis_Amount", "WDis_Amount", "GoldEntry"})
            r.refuse(m, QStringLiteral("has no place in a %1 invoice").arg(InvoiceKindName(h.Kind)));
    // "returned", the second line list, belongs only to Replace, and Replace in turn refuses
    // GoldEntry.
    if (h.Kind == int(InvoiceKind::Replace))
        r.refuse("GoldEntry", QStringLiteral("has no place in a Replace invoice"));
    else
        r.refuse("returned", QStringLiteral("is only for a Replace invoice (Kind 7)"));
    if (!r.ok())
        return fail(r.error());

    // Defaults are set once Kind and Date are known and before the remaining members are read, so
    // any member the document gives overrides its default.
    h.Date = toDateTimeDouble(date);
    SetNewInvoiceDefaults(books, h);
    r.whole(h, "Num", 1, kMaxInt);
    r.text(h, "AccName", 50);
    r.text(h, "Remarks", 50);
    // A rate is read only for a foreign currency. Any rate still 0 afterwards becomes 1.
    if (h.Cur != 0)
        r.number(h, "Rate");
    if (h.Rate == 0)
        h.Rate = 1;
    r.number(h, "Rate2");
    if (entry) {
        r.account(h, "AccSeq");
        r.account(h, "InvAcc");
        r.account(h, "DisAcc");
        r.account(h, "CashAcc");
        r.account(h, "GDis_Acc");
        r.account(h, "WDis_Acc");
        r.whole(h, "PriceGrp", 0, 2);
        r.whole(h, "PayType", 0, 2);
        r.flag(h, "GoldEntry");
        r.number(h, "GDis_Amount");
        r.number(h, "WDis_Amount");
        // GoldEntry and PayType are read before Discount and PayAmount because they decide whether
        // those two may be given at all.
        if (h.GoldEntry)
            r.refuse("Discount",
                     QStringLiteral("cannot be typed in gold-entry mode: it follows the gold and wage discounts"));
        r.number(h, "Discount");
        if (h.PayType == int(PayType::Cash))
            r.refuse("PayAmount", QStringLiteral("cannot be given with PayType 1 (Cash): the whole net total is paid"));
        r.number(h, "PayAmount");
    }
    if (!r.ok())
        return fail(r.error());

    QVector<TInvLineRec> lines, returned;
    QStringList answers;
    QString error;
    // Lines are read after the header, so they take its Store and Kind. Returned lines use
    // ItemsType2.
    if (!readLines(books, doc, "lines", h, h.ItemsType, &lines, &error)
        || !readLines(books, doc, "returned", h, h.ItemsType2, &returned, &error)
        || !readAnswers(doc, &answers, &error))
        return fail(error);

    AnswerPrompt prompt(answers);
    // The swap lives until the function returns, so the prompt stays installed through printSaved
    // and is restored on every return path.
    PromptSwap swap(books, prompt);
    // An invoice of that kind and number is the one being edited, as when
    // the window loads it by its number.
    const bool typed = r.has("Num");
    // stored is the Seq of an invoice with the typed kind and number, or 0. The checks and the
    // save receive it so that this invoice is treated as the one being edited.
    const int stored = typed ? FindInvoice(books, h.Kind, h.Num) : 0;
    try {
        for (const TInvLineRec &l : std::as_const(lines)) {
            // Each line is checked before the invoice as a whole. The first message is shown
            // through the prompt and stops the save with 1.
            if (const QString m = CheckInvoiceLine(books, h, l, stored); !m.isEmpty()) {
                prompt.error(m);
                return 1;
            }
        }
        if (const QString m = CheckInvoiceAdd(books, h, lines, stored); !m.isEmpty()) {
            prompt.error(m);
            return 1;
        }
        // A typed Num saves under that number. Without one, the save uses the number it proposes.
        if (!SaveInvoice(books, h, lines, returned, false,
                         typed ? InvoiceNumbering::Typed : InvoiceNumbering::Proposed))
            return 1;
    } catch (const Unanswered &u) {
        return fail(QStringLiteral("Not saved: the question \"%1\" needs an answer (%2)").arg(u.question, u.why));
    }
    static const QStringList saved = {
        QStringLiteral("Seq"),       QStringLiteral("Kind"),      QStringLiteral("Num"),
        QStringLiteral("Entry"),     QStringLiteral("Amount"),    QStringLiteral("Discount"),
        QStringLiteral("RAmount"),   QStringLiteral("Net"),       QStringLiteral("PayAmount"),
        QStringLiteral("GoldTotal"), QStringLiteral("WageTotal"), QStringLiteral("Carat")};
    // The action is modified when the saved Seq equals the one found for the typed number, and
    // added otherwise.
    printSaved("invoice", h.Seq == stored ? QStringLiteral("modified") : QStringLiteral("added"), h, saved);
    return 0;
}

// ---- payments ---------------------------------------------------------------

int postPayment(Books &books, const QJsonObject &doc)
{
    // Reads a payment document. AType and Num are read first because together they can find a
    // stored payment to modify. After that come the date and common members, then the members of a
    // gold or a cash payment, and finally the answers.
    static const QStringList known = {
        QStringLiteral("document"), QStringLiteral("answers"),     QStringLiteral("AType"),
        QStringLiteral("Kind"),     QStringLiteral("Num"),         QStringLiteral("Date"),
        QStringLiteral("Account"),  QStringLiteral("Description"), QStringLiteral("Remarks"),
        QStringLiteral("GoldSeq"),  QStringLiteral("Weight"),      QStringLiteral("RecWeight"),
        QStringLiteral("Carat"),    QStringLiteral("Store"),       QStringLiteral("CashKind"),
        QStringLiteral("CashAcc"),  QStringLiteral("Cur"),         QStringLiteral("Rate"),
        QStringLiteral("Amount")};
    Fields r(books, doc, QString());
    static const QStringList kept = keptMembers(bindingOf<TPayRec>().names(), known);
    r.onlyKnown(known, kept);
    TPayRec p;
    r.whole(p, "AType", 0, 1);
    r.whole(p, "Num", 1, kMaxInt);
    if (!r.ok())
        return fail(r.error());
    // A typed number that matches a stored payment of that AType makes this a modification. The
    // stored record is loaded, and the document's members change only what they name. loaded keeps
    // the stored copy and is handed to the save.
    const int storedSeq = r.has("Num") ? FindPayment(books, p.AType, p.Num) : 0;
    const bool modify = storedSeq != 0;
    TPayRec loaded;
    if (modify) {
        ReadPayment(books, storedSeq, &p);
        loaded = p;
    } else {
        // A new payment needs a Date. It starts from NewPayment's defaults and keeps a typed Num
        // that matched no stored payment.
        if (!r.has("Date"))
            return fail(QStringLiteral("Date is missing: a payment needs its date, written YYYY-MM-DD"));
        const int num = p.Num;
        p = NewPayment(books, p.AType);
        if (r.has("Num"))
            p.Num = num;
    }
    // The date defaults to that of the loaded or new payment, so a modification may leave Date
    // out.
    QDate date = dateFromDouble(p.Date);
    r.date("Date", &date);
    p.Date = toDateTimeDouble(date);
    r.flag(p, "Kind");
    r.account(p, "Account");
    r.text(p, "Description", 50);
    r.text(p, "Remarks", 50);
    r.flag(p, "CashKind");
    r.whole(p, "Store", 0, storeLimit(books));
    if (!r.ok())
        return fail(r.error());
    // An Account of 0 after reading, whether it was left by the defaults or not given, refuses the
    // payment.
    if (p.Account == 0)
        return fail(QStringLiteral("Account is missing: a payment names the account paid or received from"));
    // A gold payment takes a gold card and its weight. The cash members are cleared, so nothing
    // from a loaded cash payment survives.
    if (p.Kind) {
        for (const char *m : {"CashKind", "CashAcc", "Cur", "Rate", "Amount", "RecWeight"})
            r.refuse(m, QStringLiteral("has no place in a gold payment (Kind true)"));
        r.item(p, "GoldSeq", 0);
        r.number(p, "Weight");
        if (!r.ok())
            return fail(r.error());
        TGoldRec g;
        ReadGold(books, p.GoldSeq, &g);
        // Carat defaults from the gold card's karat only when the document gives none and the
        // payment is new or has no carat. For example, modifying a payment stored with a carat
        // keeps that carat unless Carat is given.
        if (!r.has("Carat") && (!modify || p.Carat == 0))
            p.Carat = books.settings().CaratFactor(g.Karat);
        r.number(p, "Carat");
        p.CashKind = false;
        p.CashAcc = 0;
        p.Amount = 0;
        p.RecWeight = 0;
    } else {
        for (const char *m : {"GoldSeq", "Weight", "Store"})
            r.refuse(m, QStringLiteral("has no place in a cash payment (Kind false)"));
        r.account(p, "CashAcc");
        r.whole(p, "Cur", 0, ConstantsBlock::kCurrencyCount - 1);
        if (!r.ok())
            return fail(r.error());
        if (!validCurrency(books, p.Cur))
            return fail(QStringLiteral("Cur %1 is not a currency of these books").arg(p.Cur));
        // The rate comes from RateAtDate under the same rule, and currency 0 forces rate 1 even
        // over a given Rate. The gold members are cleared.
        if (!r.has("Rate") && (!modify || p.Rate == 0))
            p.Rate = RateAtDate(books, p.Cur, date);
        r.number(p, "Rate");
        if (p.Cur == 0)
            p.Rate = 1;
        r.number(p, "Amount");
        p.GoldSeq = 0;
        p.Weight = 0;
        // RecWeight and Carat are read only when CashKind is true. Otherwise RecWeight is refused
        // if given and cleared.
        if (p.CashKind) {
            r.number(p, "RecWeight");
            r.number(p, "Carat");
        } else {
            r.refuse("RecWeight", QStringLiteral("has no place unless CashKind is true"));
            p.RecWeight = 0;
        }
    }
    QStringList answers;
    QString error;
    if (!r.ok())
        return fail(r.error());
    // Answers are read only after every member of the record has passed.
    if (!readAnswers(doc, &answers, &error))
        return fail(error);

    AnswerPrompt prompt(answers);
    PromptSwap swap(books, prompt);
    try {
        // The loaded record is passed only for a modification, and nullptr for a new payment.
        if (!SavePaymentDocument(books, p, modify ? &loaded : nullptr))
            return 1;
    } catch (const Unanswered &u) {
        return fail(QStringLiteral("Not saved: the question \"%1\" needs an answer (%2)").arg(u.question, u.why));
    }
    printSaved("payment", modify ? QStringLiteral("modified") : QStringLiteral("added"), p,
               {QStringLiteral("Seq"), QStringLiteral("AType"), QStringLiteral("Num"), QStringLiteral("EntryNum")});
    return 0;
}

// Any what other than "invoice" is treated as a payment. The Seq text must be a whole number above
// 0. The record is read before it is deleted, so its Seq, kind and number can still be printed
// afterwards.
int deleteInvoiceOrPayment(Books &books, const QString &what, const QString &seqText)
{
    bool ok = false;
    const int seq = seqText.toInt(&ok);
    if (!ok || seq <= 0)
        return fail(QStringLiteral("The Seq must be a whole number above 0, not %1").arg(seqText));
    if (what == QLatin1String("invoice")) {
        TInvHeadRec h;
        if (!ReadInvoiceHeader(books, seq, &h))
            return fail(QStringLiteral("There is no invoice with the Seq %1").arg(seq));
        if (!DeleteInvoice(books, seq))
            return 1;
        printSaved("invoice", QStringLiteral("deleted"), h,
                   {QStringLiteral("Seq"), QStringLiteral("Kind"), QStringLiteral("Num")});
        return 0;
    }
    TPayRec p;
    if (!ReadPayment(books, seq, &p))
        return fail(QStringLiteral("There is no payment with the Seq %1").arg(seq));
    if (!DeletePaymentDocument(books, seq))
        return 1;
    printSaved("payment", QStringLiteral("deleted"), p,
               {QStringLiteral("Seq"), QStringLiteral("AType"), QStringLiteral("Num")});
    return 0;
}

} // namespace orv::cli
