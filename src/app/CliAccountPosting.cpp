/*
 * Turns a command-line JSON document into either an account posting or an exchange-rate
 * revaluation, filling the same records as the matching windows. Each function reads fields
 * through JsonReader, which rejects unknown keys. It then checks the required fields, takes
 * defaults from the books, posts the record and prints a one-line JSON confirmation with the new
 * entry number. Input errors go through fail. A posting the books refuse returns 1 without a
 * message here.
 */
#include "CliAccountPosting.h"

#include "CliIo.h"
#include "CliReader.h"
#include "accounts/AccountPosting.h"
#include "posting/Numbers.h"
#include "shell/Books.h"

#include <QJsonDocument>
#include <cmath>

namespace orv::cli {

namespace {

// QJsonObject keeps its keys sorted, and an upper-case letter sorts first, so the line reads
// {"EntryNum":12,"action":"added","document":"revaluation"}.
void printPosted(const char *document, int entryNum)
{
    const QJsonObject o{{QStringLiteral("document"), QLatin1String(document)},
                        {QStringLiteral("action"), QStringLiteral("added")},
                        {QStringLiteral("EntryNum"), entryNum}};
    out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
    out().flush();
}

// "Debit" or "Credit" beside an amount: "Credit" makes it negative.
double signedBySide(const QJsonObject &doc, const char *side, double amount, QString *error)
{
    // A missing side counts as "Debit". Any other value, such as "debit" in lower case, records an
    // error, but only the first error is kept, and the amount is still returned positive.
    const QString s = doc.value(QLatin1String(side)).toString(QStringLiteral("Debit"));
    if (s != QLatin1String("Debit") && s != QLatin1String("Credit") && error->isEmpty())
        *error = QStringLiteral("%1 is \"Debit\" or \"Credit\"").arg(QLatin1String(side));
    return s == QLatin1String("Credit") ? -amount : amount;
}

} // namespace

int postAccountPosting(Books &books, const QJsonObject &doc)
{
    JsonReader r(books, doc, QString());
    r.onlyKnown({QStringLiteral("document"), QStringLiteral("Account"), QStringLiteral("NewCashBalance"),
                 QStringLiteral("NewCashSide"), QStringLiteral("NewGoldBalance"), QStringLiteral("NewGoldCarat"),
                 QStringLiteral("NewGoldSide"), QStringLiteral("CashPostingAccount"),
                 QStringLiteral("GoldPostingAccount")});
    TAccPostRec p;
    r.account("Account", &p.Account, JsonReader::Accounts::PartialOnly);
    r.account("CashPostingAccount", &p.CashPostingAccount, JsonReader::Accounts::PartialOnly);
    r.account("GoldPostingAccount", &p.GoldPostingAccount, JsonReader::Accounts::PartialOnly);
    // The work default is set before reading, so an absent NewGoldCarat keeps it; a value that is
    // given must fall in 0 to 100.
    p.NewGoldCarat = books.settings().workDefCarat();
    r.integer("NewGoldCarat", &p.NewGoldCarat, 0, 100);
    if (!r.ok())
        return fail(r.error());
    // Reached only after the reader is ok, so a malformed Account is reported before this
    // "missing" message.
    if (p.Account == 0)
        return fail(QStringLiteral("Account is missing: the account whose balances are set"));
    // A balance not given stays as it is.
    AccountPostingBalances now;
    // The current balances are read at the chosen carat; a false result is reported as a rights
    // refusal.
    if (!ReadAccountPostingBalances(books, p.Account, p.NewGoldCarat, &now))
        return fail(books.tr(QStringLiteral("You are not allowed to do this operation.")));
    // Only magnitudes are kept, because the side carries the sign. For example, now.cash = -250
    // gives cash 250, so a document with only "NewCashSide":"Debit" turns the balance into +250.
    double cash = std::abs(now.cash), gold = std::abs(now.gold);
    r.number("NewCashBalance", &cash);
    r.number("NewGoldBalance", &gold);
    if (!r.ok())
        return fail(r.error());
    QString error;
    // Either key triggers the signed path. When neither key is present, the current signed balance
    // is posted unchanged.
    p.NewCashBalance = doc.contains(QStringLiteral("NewCashBalance")) || doc.contains(QStringLiteral("NewCashSide"))
                           ? signedBySide(doc, "NewCashSide", cash, &error)
                           : now.cash;
    p.NewGoldBalance = doc.contains(QStringLiteral("NewGoldBalance")) || doc.contains(QStringLiteral("NewGoldSide"))
                           ? signedBySide(doc, "NewGoldSide", gold, &error)
                           : now.gold;
    if (!error.isEmpty())
        return fail(error);
    int entryNum = 0;
    // A refusal from PostAccountBalance returns 1 with nothing printed here.
    if (!PostAccountBalance(books, p, &entryNum))
        return 1;
    printPosted("account-posting", entryNum);
    return 0;
}

int postRevaluation(Books &books, const QJsonObject &doc)
{
    JsonReader r(books, doc, QString());
    r.onlyKnown({QStringLiteral("document"), QStringLiteral("Account"), QStringLiteral("Currency"),
                 QStringLiteral("Rate"), QStringLiteral("Date")});
    TRevaluationRec v;
    r.account("Account", &v.Account);
    // The currency is an index from 0 to kCurrencyCount - 1; an empty name below marks an index
    // the books do not use.
    r.integer("Currency", &v.Currency, 0, ConstantsBlock::kCurrencyCount - 1);
    if (!r.ok())
        return fail(r.error());
    if (v.Account == 0)
        return fail(QStringLiteral("Account is missing: the exchange-difference account"));
    if (!r.has("Currency"))
        return fail(QStringLiteral("Currency is missing: the index of the currency revalued"));
    if (books.settings().block.currencyName(v.Currency).isEmpty())
        return fail(QStringLiteral("Currency %1 is not a currency of these books").arg(v.Currency));
    // The rate at the books' today is the default, and a given Rate replaces it.
    v.Rate = RateAtDate(books, v.Currency, books.today());
    r.number("Rate", &v.Rate);
    // Date is refused even when it is valid, because the entry date always comes from
    // RevaluationDate.
    if (r.has("Date"))
        return fail(QStringLiteral("Date cannot be given: the entry is dated the last date of the books"));
    if (!r.ok())
        return fail(r.error());
    // Catches a given zero or negative rate, and also a default rate that is not above 0.
    if (v.Rate <= 0)
        return fail(QStringLiteral("Rate must be above 0"));
    v.Date = RevaluationDate(books);
    int entryNum = 0;
    if (!PostRevaluation(books, v, &entryNum))
        return 1;
    printPosted("revaluation", entryNum);
    return 0;
}

} // namespace orv::cli
