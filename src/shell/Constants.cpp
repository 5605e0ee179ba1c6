/*
 * Turns one typed currency row of the Constants window into the block. It also saves a settings
 * copy together with its audit record, joining a running transaction when one is open.
 */
#include "Constants.h"

#include "Books.h"
#include "AuditTrail.h"
#include "store/Prompt.h"
#include "store/SaveGuard.h"

#include <algorithm>

namespace orv {

void SetTypedCurrency(ConstantsBlock &block, int index, const QString &name, double decimals, const QString &symbol,
                      double beginRate)
{
    if (name.isEmpty())
        return;
    CurrencyRecord c = block.currency(index);
    c.name = name;
    // Decimals of -1 give 0, and 2.9 gives 2, since the int cast drops the fraction.
    c.decimals = int(std::clamp(decimals, 0.0, double(ConstantsBlock::kMaxCurrencyDecimals)));
    c.symbol = symbol;
    c.beginRate = beginRate;
    if (c.rate == 0)
        c.rate = c.beginRate;
    // This runs after the rate fallback, so the main currency ends at 1 whatever was typed.
    if (index == 0)
        c.beginRate = c.rate = 1.0;
    block.setCurrency(index, c);
}

bool SaveConstants(Books &books, const Settings &work)
{
    Settings saved = work;
    if (saved.block.currencyName(0).isEmpty()) {
        books.prompt().error(books.tr(QStringLiteral("Please Check Defs")));
        return false;
    }
    QString err;
    auto save = [&] { return AuditSettings(books, saved) && saved.save(books.db(), books.dataPath(), &err); };
    // Inside a caller's save it joins that transaction, as the settings do.
    const bool ok = books.db().inTransaction() ? save() : runSave(books.db(), books.prompt(), save);
    if (!ok) {
        if (!err.isEmpty())
            qWarning("Cannot save the settings: %s", qPrintable(err));
        return false;
    }
    books.settings() = saved;
    return true;
}

} // namespace orv
