/*
 * Command-line export and import of single invoices through exchange files. cmdExport reads its
 * options after the data folder, opens the books read-only and passes the invoice's kind and
 * number to ExportInvoice. cmdImport accepts options anywhere among its two plain words. It opens
 * existing books, turns an account code into its Seq and passes the collected ImportChoice to
 * ImportInvoice. Option errors go through usage; success prints one line and returns 0.
 */
#include "CliExchange.h"
#include "CliIo.h"
#include "CliPost.h"

#include "accounts/AccountSave.h"
#include "admin/InvoiceExchange.h"
#include "invoices/Invoice.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"

#include <QDir>

#include <limits>

namespace orv::cli {

namespace {

int usage(const QString &why)
{
    // Every option error ends here: the reason, then the usage text, with exit code 2.
    return fail(why
                    + QStringLiteral("\nusage: orvanel-cli export FOLDER --kind K --num N --out FILE.zip\n"
                                     "       orvanel-cli import FOLDER FILE.zip [--kind K|original] [--account CODE] "
                                     "[--cur N]\n"
                                     "K is an invoice kind 0..8; an import keeps the file's kind unless --kind "
                                     "names another"),
                2);
}

// Accepts only a whole number within low..high and writes *out only then; for example, "9" with
// 0..8 returns false and leaves *out untouched.
bool number(const QString &text, int low, int high, int *out)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    *out = n;
    return true;
}

} // namespace

int cmdExport(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("export needs a data folder"));
    // kind -1 and num 0 mean the option was not given, and the check after the loop relies on
    // both.
    int kind = -1, num = 0;
    QString target;
    for (int i = 1; i < args.size(); ++i) {
        // An option at the end with no value after it falls through to the unknown-or-incomplete
        // refusal.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--kind") && hasValue) {
            if (!number(args[++i], 0, kInvoiceKindCount - 1, &kind))
                return usage(QStringLiteral("--kind is 0..8"));
        } else if (args[i] == QLatin1String("--num") && hasValue) {
            if (!number(args[++i], 1, std::numeric_limits<int>::max(), &num))
                return usage(QStringLiteral("--num is an invoice number"));
        } else if (args[i] == QLatin1String("--out") && hasValue) {
            target = args[++i];
        } else {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
        }
    }
    if (kind < 0 || num == 0)
        return usage(QStringLiteral("--kind and --num name the invoice"));
    if (target.isEmpty())
        return usage(QString::fromLatin1(kChooseFileText));
    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, args[0], OpenMode::ReadOnly, &error))
        return fail(error);
    if (!ExportInvoice(books, kind, num, target))
        return 1;
    out() << "Exported " << InvoiceKindName(kind) << ' ' << num << " to " << QDir::toNativeSeparators(target) << '\n';
    out().flush();
    return 0;
}

int cmdImport(const QStringList &args)
{
    QStringList words;
    ImportChoice choice;
    QString account;
    // Words that do not start with -- are collected in order. The first must be the data folder
    // and the second the exchange file.
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--kind") && hasValue) {
            const QString k = args[++i];
            // "original" leaves choice.kind as ImportChoice sets it, so the file's own kind is
            // kept.
            if (k != QLatin1String("original") && !number(k, 0, kInvoiceKindCount - 1, &choice.kind))
                return usage(QStringLiteral("--kind is 0..8 or original"));
        } else if (args[i] == QLatin1String("--account") && hasValue) {
            account = args[++i];
        } else if (args[i] == QLatin1String("--cur") && hasValue) {
            if (!number(args[++i], 0, 159, &choice.cur))
                return usage(QStringLiteral("--cur is a currency 0..159"));
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("Unknown or incomplete option %1").arg(args[i]));
        } else {
            words << args[i];
        }
    }
    if (words.size() != 2)
        return usage(QStringLiteral("import needs a data folder and an exchange file"));
    ConsolePrompt prompt;
    Books books(prompt);
    QString error;
    if (!openBooks(books, words[0], OpenMode::Existing, &error))
        return fail(error);
    // An account code is turned into its Seq before the import. Without --account, accSeq stays as
    // ImportChoice sets it.
    if (!account.isEmpty()) {
        TAccRec a;
        if (!FindAccountByCode(books, account, &a))
            return fail(QStringLiteral("No account with the code %1").arg(account));
        choice.accSeq = a.Seq;
    }
    TInvHeadRec head;
    if (!ImportInvoice(books, words[1], choice, &head))
        return 1;
    // head is filled by ImportInvoice, so this line reports the kind, number and entry the invoice
    // got in these books.
    out() << kExchangeDoneText << ' ' << InvoiceKindName(head.Kind) << ' ' << head.Num << ", entry " << head.Entry
          << '\n';
    out().flush();
    return 0;
}

} // namespace orv::cli
