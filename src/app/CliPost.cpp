/*
 * Runs the post, delete and generate commands, which change a data folder. Each command checks its
 * arguments and exits with 2 on wrong usage. It then opens the books through openBooks, which also
 * applies the login logIn checked earlier, and hands the work to one of the document functions.
 * Accounts and hand entries are read here from JSON through JsonReader, with limits on each
 * member; other documents go to their own modules. Each success prints one compact JSON line on
 * standard output.
 */
#include "CliPost.h"
#include "CliAccountPosting.h"
#include "CliReader.h"
#include "CliInvoice.h"
#include "CliIo.h"
#include "CliLogin.h"
#include "CliStock.h"
#include "CliWorkshop.h"

#include "accounts/AccountSave.h"
#include "accounts/EntryInput.h"
#include "invoices/Invoice.h"
#include "posting/AccountBalances.h"
#include "posting/Entries.h"
#include "posting/HandEntry.h"
#include "posting/Numbers.h"
#include "posting/Posting.h"
#include "synthetic/SyntheticBooks.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "shell/Rights.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "store/Cursor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace orv::cli {

namespace {
const char *const kPostUsage =
    "  post FOLDER FILE.json|-              save an \"account\", \"entry\", \"invoice\" or \"payment\" document,\n"
    "                                       or a \"gold\", \"item\" or \"product\" card\n"
    "                                       (- reads standard input); the workshop documents \"make\",\n"
    "                                       \"stones-out\", \"change\" (AType 0..4) and \"merge\"\n"
    "                                       (\"make\" with \"remove\": true withdraws a piece from the list)\n"
    "  delete FOLDER entry N [--yes]        delete an entry (the opening entry 1 only with --yes)\n"
    "  delete FOLDER account CODE           delete an account that nothing refers to\n"
    "  delete FOLDER invoice|payment SEQ    delete an invoice or a payment with all its effects\n"
    "  delete FOLDER make CODE|SEQ          delete a piece under construction with its entry\n"
    "  delete FOLDER change|merge SEQ       delete a workshop record or a merge with all its effects\n"
    "  generate FOLDER --accounts N --entries M [--seed S] [--per-save K]\n"
    "           [--stock D [--gold-cards G] [--item-cards I] [--products P]]\n"
    "                                       synthetic books through the posting code, K entries per save;\n"
    "                                       with --stock, G gold cards (12), I item cards (20), P products\n"
    "                                       (50) in the opening stock, then D invoices and payments\n";


int usage()
{
    // Every usage error exits with 2 and shows the whole post, delete and generate help.
    return fail(QStringLiteral("usage:\n") + QString::fromLatin1(kPostUsage), 2);
}

void print(const QJsonObject &o)
{
    // One compact line per result, flushed so a caller reading the pipe sees it at once.
    out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
    out().flush();
}

// The console prompt, with chosen answers for confirmations.
class CliPrompt : public ConsolePrompt {
public:
    void setConfirmation(const QString &text, bool ok) { m_confirmations.insert(text, ok); }
    // Questions with a preset answer are not asked: the answer is echoed to standard error as
    // "ok:" or "no:". Any other question goes to the console prompt.
    bool confirmation(const QString &text) override
    {
        const auto it = m_confirmations.constFind(text);
        if (it == m_confirmations.constEnd())
            return ConsolePrompt::confirmation(text);
        err() << (it.value() ? "ok: " : "no: ") << text << Qt::endl;
        return it.value();
    }

private:
    QHash<QString, bool> m_confirmations;
};

} // namespace

bool openBooks(Books &books, const QString &folder, OpenMode mode, QString *error)
{
    const bool create = mode == OpenMode::Create;
    // Only Create makes a missing folder. Existing and ReadOnly refuse a path that is not a
    // directory.
    if (!QFileInfo(folder).isDir() && !(create && QDir().mkpath(folder))) {
        *error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    DataFolder::Options options;
    options.mode = mode;
    // Opening, loading the settings and applying the login run in this order and stop at the first
    // failure. useLogin refuses a folder other than the one logIn checked.
    return books.open(folder, options, error) && books.loadSettings(false, error) && useLogin(books, folder, error);
}

namespace {

// ---- reading documents ------------------------------------------------------

using Reader = JsonReader;

int postAccount(Books &books, const QJsonObject &doc)
{
    // The members a document may set.
    static const QStringList known = {
        QStringLiteral("document"), QStringLiteral("Code"),    QStringLiteral("Num"),        QStringLiteral("Kind"),
        QStringLiteral("Father"),   QStringLiteral("Name"),    QStringLiteral("Name2"),      QStringLiteral("Type"),
        QStringLiteral("PostTo"),   QStringLiteral("Cur"),     QStringLiteral("Tel"),        QStringLiteral("Tel2"),
        QStringLiteral("Fax"),      QStringLiteral("Email"),   QStringLiteral("Address"),    QStringLiteral("Size"),
        QStringLiteral("Country"),  QStringLiteral("City"),    QStringLiteral("Zip"),        QStringLiteral("Remarks"),
        QStringLiteral("Inactive"), QStringLiteral("PostDate"), QStringLiteral("PostCashBalance"),
        QStringLiteral("PostGoldBalance"), QStringLiteral("Carat"), QStringLiteral("Title"), QStringLiteral("Suffix"),
        QStringLiteral("Private")};
    // Stored account values, passed to onlyKnown as its second list; none of them is read below.
    static const QStringList kept = {
        QStringLiteral("Seq"),       QStringLiteral("SubCount"),  QStringLiteral("Subs"),      QStringLiteral("bbGold"),
        QStringLiteral("cbGold"),    QStringLiteral("GoldTotCr"), QStringLiteral("GoldTotDe"), QStringLiteral("bbCash"),
        QStringLiteral("bRate"),     QStringLiteral("cbCash"),    QStringLiteral("cbCurCash"), QStringLiteral("CashTotCr"),
        QStringLiteral("CashTotDe"), QStringLiteral("GoldCashOpen"), QStringLiteral("GoldCashBalance")};
    Reader r(books, doc, QString());
    r.onlyKnown(known, kept);
    QString code;
    // Code is read first, only to find the account the document changes.
    r.string("Code", &code, 9);
    if (!r.ok())
        return fail(r.error());

    TAccRec acc;
    const bool exists = FindAccountByCode(books, code, &acc);
    if (!exists) {
        // What the card's New sets.
        acc = TAccRec();
        acc.Kind = int(AccountKind::Partial);
        acc.PostTo = int(PostTo::BalanceSheet);
        acc.Carat = books.settings().DefCarat;
        acc.Code = code;
    }
    // Read again into acc, because FindAccountByCode filled acc from the stored record.
    r.string("Code", &acc.Code, 9);
    r.integer("Num", &acc.Num, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    r.integer("Kind", &acc.Kind, 0, 1);
    // Father is read only when the document gives it.
    if (r.has("Father"))
        r.account("Father", &acc.Father);
    r.string("Name", &acc.Name, 50);
    r.string("Name2", &acc.Name2, 50);
    r.integer("Type", &acc.Type, 0, 6);
    r.integer("PostTo", &acc.PostTo, 0, 3);
    r.integer("Cur", &acc.Cur, 0, ConstantsBlock::kCurrencyCount - 1);
    r.string("Tel", &acc.Tel, 25);
    r.string("Tel2", &acc.Tel2, 25);
    r.string("Fax", &acc.Fax, 25);
    r.string("Email", &acc.Email, 25);
    r.string("Address", &acc.Address, 50);
    r.integer("Size", &acc.Size, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    r.integer("Country", &acc.Country, 0, 255);
    r.string("City", &acc.City, 50);
    r.string("Zip", &acc.Zip, 9);
    r.string("Remarks", &acc.Remarks, 254);
    r.boolean("Inactive", &acc.Inactive);
    // The stored double becomes a date so the document can replace it. An invalid date is stored
    // back as 0.
    QDate postDate = dateFromDouble(acc.PostDate);
    r.date("PostDate", &postDate);
    acc.PostDate = postDate.isValid() ? toDateTimeDouble(postDate) : 0;
    r.number("PostCashBalance", &acc.PostCashBalance);
    r.number("PostGoldBalance", &acc.PostGoldBalance);
    r.integer("Carat", &acc.Carat, 0, ConstantsBlock::kCaratCount - 1);
    r.string("Title", &acc.Title, 10);
    r.string("Suffix", &acc.Suffix, 10);
    r.integer("Private", &acc.Private, 0, 1);
    if (!r.ok())
        return fail(r.error());
    // Currency 0 is always accepted; any other Cur must have a name in the books' settings.
    if (acc.Cur != 0 && books.settings().block.currencyName(acc.Cur).isEmpty())
        return fail(QStringLiteral("Cur %1 is not a currency of these books").arg(acc.Cur));

    // CheckFather and the save functions return only false on failure, so the exit code is 1 with
    // no message here.
    if (!CheckFather(books, acc))
        return 1;
    if (!(exists ? ModifyAccount(books, acc) : AddAccount(books, acc)))
        return 1;
    print({{QStringLiteral("document"), QStringLiteral("account")},
           {QStringLiteral("action"), exists ? QStringLiteral("modified") : QStringLiteral("added")},
           {QStringLiteral("Seq"), acc.Seq},
           {QStringLiteral("Code"), acc.Code},
           {QStringLiteral("Num"), acc.Num}});
    return 0;
}

int postEntry(Books &books, const QJsonObject &doc)
{
    Reader r(books, doc, QString());
    r.onlyKnown({QStringLiteral("document"), QStringLiteral("EntryNum"), QStringLiteral("Date"),
                 QStringLiteral("lines")});
    HandEntry entry;
    // EntryNum is read into the entry as given, from 0 upward.
    r.integer("EntryNum", &entry.EntryNum, 0, std::numeric_limits<qint32>::max());
    r.date("Date", &entry.Date);
    if (!r.ok())
        return fail(r.error());
    // A missing Date leaves the date invalid, which is refused here.
    if (!entry.Date.isValid())
        return fail(QStringLiteral("Date is missing: an entry needs its date, written YYYY-MM-DD"));
    const QJsonValue lines = doc.value(QStringLiteral("lines"));
    if (!lines.isArray() || lines.toArray().isEmpty())
        return fail(QStringLiteral("lines must be a list of at least one line"));

    const QStringList lineMembers = {QStringLiteral("Account"), QStringLiteral("Debit"),     QStringLiteral("Amount"),
                                     QStringLiteral("Currency"), QStringLiteral("Rate"),     QStringLiteral("MoveCarat"),
                                     QStringLiteral("Tow"),      QStringLiteral("Description"), QStringLiteral("Remarks"),
                                     QStringLiteral("Voucher"),  QStringLiteral("GoldIdx")};
    const QJsonArray list = lines.toArray();
    for (int i = 0; i < list.size(); ++i) {
        if (!list[i].isObject())
            return fail(QStringLiteral("line %1 must be an object").arg(i + 1));
        const QJsonObject o = list[i].toObject();
        Reader lr(books, o, QStringLiteral("line %1: ").arg(i + 1));
        lr.onlyKnown(lineMembers);
        TEntryRec line;
        // Account, Debit and Amount must be present in each line; the other members keep the
        // TEntryRec defaults.
        for (const char *required : {"Account", "Debit", "Amount"})
            if (!lr.has(required))
                return fail(QStringLiteral("line %1: %2 is missing").arg(i + 1).arg(QLatin1String(required)));
        lr.account("Account", &line.Account);
        lr.boolean("Debit", &line.Debit);
        lr.number("Amount", &line.Amount);
        lr.integer("Currency", &line.Currency, 0, kGoldCurrency);
        lr.account("Tow", &line.Tow);
        lr.string("Description", &line.Description, 50);
        lr.string("Remarks", &line.Remarks, 50);
        lr.string("Voucher", &line.Voucher, 9);
        lr.integer("GoldIdx", &line.GoldIdx, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        // NaN marks "no Rate given", because 0 could be a real rate.
        line.Rate = std::nan("");
        lr.number("Rate", &line.Rate);
        lr.number("MoveCarat", &line.MoveCarat);
        if (!lr.ok())
            return fail(lr.error());
        // An Account of 0 is refused; the message says it names no account.
        if (line.Account == 0)
            return fail(QStringLiteral("line %1: Account names no account").arg(i + 1));
        // A gold line must bring both a positive MoveCarat and a Rate; no rate is filled in for
        // gold.
        if (line.isGold()) {
            if (line.MoveCarat <= 0 || std::isnan(line.Rate))
                return fail(QStringLiteral("line %1: a gold line (Currency 255) needs MoveCarat (the carat's "
                                           "factor) and Rate (the price of one gram)")
                                .arg(i + 1));
        } else {
            // Currency may be read up to kGoldCurrency, so values from kCurrencyCount up to that
            // limit are refused here before any name lookup.
            if (line.Currency >= ConstantsBlock::kCurrencyCount
                || (line.Currency != 0 && books.settings().block.currencyName(line.Currency).isEmpty()))
                return fail(QStringLiteral("line %1: Currency %2 is not a currency of these books (255 marks gold)")
                                .arg(i + 1)
                                .arg(line.Currency));
            // Without a Rate, currency 0 takes 1.0 and any other currency takes its rate on the
            // entry's date.
            if (std::isnan(line.Rate))
                line.Rate = line.Currency == 0 ? 1.0 : RateAtDate(books, line.Currency, entry.Date);
        }
        entry.lines << line;
    }
    if (!SaveHandEntry(books, entry))
        return 1;
    // SaveHandEntry sets each line's Seq, and they are printed in the order of the document's
    // lines.
    QJsonArray seqs;
    for (const TEntryRec &l : std::as_const(entry.lines))
        seqs.append(l.Seq);
    print({{QStringLiteral("document"), QStringLiteral("entry")},
           {QStringLiteral("EntryNum"), entry.EntryNum},
           {QStringLiteral("Seq"), seqs}});
    return 0;
}

int deleteEntry(Books &books, const QString &numberText, bool yes)
{
    bool ok = false;
    const int number = numberText.toInt(&ok);
    // The text must be a whole number above 0: "0" and "abc" are both refused.
    if (!ok || number <= 0)
        return fail(QStringLiteral("The entry number must be a whole number above 0, not %1").arg(numberText));
    if (!EntryExists(books, number))
        return fail(QStringLiteral("There is no entry %1").arg(number));
    // The opening entry needs --yes here, and the same flag answers its confirmation question (see
    // cmdDelete).
    if (number == kOpeningEntry && !yes)
        return fail(QStringLiteral("Entry 1 holds the opening balances: it is deleted only with --yes"));
    if (!DeleteEntryDocument(books, number, false))
        return 1;
    print({{QStringLiteral("document"), QStringLiteral("entry")},
           {QStringLiteral("action"), QStringLiteral("deleted")},
           {QStringLiteral("EntryNum"), number}});
    return 0;
}

int deleteAccount(Books &books, const QString &code)
{
    TAccRec acc;
    if (!FindAccountByCode(books, code, &acc))
        return fail(QStringLiteral("No account has the code %1").arg(code));
    // DeleteAccount's own checks decide whether anything still refers to the account.
    if (!DeleteAccount(books, acc.Seq, false))
        return 1;
    print({{QStringLiteral("document"), QStringLiteral("account")},
           {QStringLiteral("action"), QStringLiteral("deleted")},
           {QStringLiteral("Seq"), acc.Seq},
           {QStringLiteral("Code"), acc.Code}});
    return 0;
}

} // namespace

int cmdPost(const QStringList &args)
{
    // Exactly the folder and one file, where "-" means standard input.
    if (args.size() != 2)
        return usage();
    QFile file(args[1]);
    if (args[1] == QLatin1String("-") ? !file.open(stdin, QIODevice::ReadOnly) : !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(args[1], file.errorString()));
    QJsonParseError parse;
    // The whole input is parsed as one JSON value, and it must be an object.
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 is not valid JSON: %2 at offset %3").arg(args[1], parse.errorString()).arg(parse.offset));
    if (!json.isObject())
        return fail(QStringLiteral("%1 must hold one JSON object").arg(args[1]));
    const QJsonObject doc = json.object();
    const QString kind = doc.value(QStringLiteral("document")).toString();
    // The kind is checked before the books are opened, so a wrong document never opens the folder.
    if (kind != QLatin1String("account") && kind != QLatin1String("entry") && kind != QLatin1String("invoice")
        && kind != QLatin1String("payment") && kind != QLatin1String("account-posting")
        && kind != QLatin1String("revaluation") && !isStockDocument(kind) && !isWorkshopDocument(kind))
        return fail(QStringLiteral("The member \"document\" must name the document: \"account\", \"entry\", "
                                   "\"invoice\", \"payment\", \"account-posting\", \"revaluation\", "
                                   "\"gold\", \"item\", \"product\", \"make\", \"stones-out\", \"change\" or "
                                   "\"merge\""));

    CliPrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, args[0], OpenMode::Existing, &error))
        return fail(error);
    // The dispatch follows the kind; account and entry are handled in this file.
    if (kind == QLatin1String("invoice"))
        return postInvoice(books, doc);
    if (kind == QLatin1String("payment"))
        return postPayment(books, doc);
    if (kind == QLatin1String("account-posting"))
        return postAccountPosting(books, doc);
    if (kind == QLatin1String("revaluation"))
        return postRevaluation(books, doc);
    if (isStockDocument(kind))
        return postStockDocument(books, doc);
    if (isWorkshopDocument(kind))
        return postWorkshopDocument(books, doc);
    return kind == QLatin1String("account") ? postAccount(books, doc) : postEntry(books, doc);
}

int cmdDelete(const QStringList &args)
{
    QStringList rest = args;
    // --yes may stand anywhere; removing it leaves exactly the folder, the kind and its key.
    const bool yes = rest.removeAll(QStringLiteral("--yes")) > 0;
    const QStringList deletable = {QStringLiteral("entry"), QStringLiteral("account"), QStringLiteral("invoice"),
                                   QStringLiteral("payment")};
    if (rest.size() != 3 || !(deletable.contains(rest[1]) || isWorkshopDeletion(rest[1])))
        return usage();
    CliPrompt prompt;
    // The opening entry's own question is answered by --yes.
    prompt.setConfirmation(QStringLiteral("This entry for begining balance are you sure ?"), yes);
    Books books(prompt);
    QString error;
    if (!openBooks(books, rest[0], OpenMode::Existing, &error))
        return fail(error);
    // Invoices, payments and workshop documents are deleted by their own modules; entries and
    // accounts are deleted here.
    if (rest[1] == QLatin1String("invoice") || rest[1] == QLatin1String("payment"))
        return deleteInvoiceOrPayment(books, rest[1], rest[2]);
    if (isWorkshopDeletion(rest[1]))
        return deleteWorkshopDocument(books, rest[1], rest[2]);
    return rest[1] == QLatin1String("entry") ? deleteEntry(books, rest[2], yes) : deleteAccount(books, rest[2]);
}

int cmdGenerate(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    GenerateOptions options;
    options.accounts = -1;
    options.entries = -1;
    // -1 marks "not given", because 0 is a valid count.
    GenerateStockOptions stock{-1, -1, -1, -1};
    // After the folder, the arguments come in pairs of option and value. A value missing at the
    // end is a usage error.
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        bool ok = false;
        const qint64 v = args[i + 1].toLongLong(&ok);
        // Values run from 0 to the largest qint32, so each fits in an int.
        if (!ok || v < 0 || v > std::numeric_limits<qint32>::max())
            return fail(QStringLiteral("%1 needs a whole number, not %2").arg(args[i], args[i + 1]));
        if (args[i] == QLatin1String("--accounts"))
            options.accounts = int(v);
        else if (args[i] == QLatin1String("--entries"))
            options.entries = int(v);
        else if (args[i] == QLatin1String("--seed"))
            options.seed = quint32(v);
        else if (args[i] == QLatin1String("--per-save") && v > 0)
            options.entriesPerSave = int(v);
        else if (args[i] == QLatin1String("--stock"))
            stock.documents = int(v);
        else if (args[i] == QLatin1String("--gold-cards"))
            stock.goldCards = int(v);
        else if (args[i] == QLatin1String("--item-cards"))
            stock.itemCards = int(v);
        else if (args[i] == QLatin1String("--products"))
            stock.products = int(v);
        else
            return usage();
    }
    // --accounts and --entries are both required.
    if (options.accounts < 0 || options.entries < 0)
        return usage();
    const bool withStock = stock.documents >= 0;
    if (withStock) {
        options.stock.documents = stock.documents;
        // The card counts default to 12, 20 and 50 only when --stock is given; any of them without
        // --stock is a usage error.
        options.stock.goldCards = stock.goldCards >= 0 ? stock.goldCards : 12;
        options.stock.itemCards = stock.itemCards >= 0 ? stock.itemCards : 20;
        options.stock.products = stock.products >= 0 ? stock.products : 50;
    } else if (stock.goldCards >= 0 || stock.itemCards >= 0 || stock.products >= 0) {
        return usage();
    }
    CliPrompt prompt;
    Books books(prompt);
    QString error;
    // Create makes the folder when it does not exist.
    if (!openBooks(books, args[0], OpenMode::Create, &error))
        return fail(error);
    QElapsedTimer timer;
    timer.start();
    // The progress line overwrites itself on standard error with '\r'; the endl after the run ends
    // it.
    options.progress = [&](const QString &stage, qint64 done, qint64 total) {
        err() << '\r' << stage << ' ' << done << '/' << total << Qt::flush;
    };
    GenerateResult result;
    const bool ok = GenerateBooks(books, options, &result, &error);
    err() << Qt::endl;
    if (!ok)
        return fail(error);
    // 64-bit counts are put in as doubles, the JSON number type.
    QJsonObject out{{QStringLiteral("accounts"), result.accounts},
                    {QStringLiteral("mainAccounts"), result.mainAccounts},
                    {QStringLiteral("entries"), result.entries},
                    {QStringLiteral("lines"), double(result.lines)},
                    {QStringLiteral("seconds"), double(timer.elapsed()) / 1000.0}};
    if (withStock) {
        const GenerateStockResult &st = result.stock;
        QJsonObject kinds;
        // One count per invoice kind, under the name InvoiceKindName gives it.
        for (int k = 0; k < kInvoiceKindCount; ++k)
            kinds.insert(InvoiceKindName(k), st.invoices[k]);
        out.insert(QStringLiteral("stock"),
                   QJsonObject{{QStringLiteral("accounts"), st.accounts},
                               {QStringLiteral("goldCards"), st.goldCards},
                               {QStringLiteral("itemCards"), st.itemCards},
                               {QStringLiteral("products"), st.products},
                               {QStringLiteral("invoices"), st.totalInvoices()},
                               {QStringLiteral("invoicesByKind"), kinds},
                               {QStringLiteral("invoiceLines"), double(st.invoiceLines)},
                               {QStringLiteral("payments"), st.payments},
                               {QStringLiteral("goldPayments"), st.goldPayments},
                               {QStringLiteral("workshop"), st.workshopDocuments}});
    }
    print(out);
    return 0;
}

} // namespace orv::cli
