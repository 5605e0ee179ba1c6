#include "Constants.h"

#include "Books.h"

#include <algorithm>

namespace orv {

void SetTypedCurrency(ConstantsBlock &block, int index, const QString &name, double decimals, const QString &symbol,
                      double beginRate)
{
    if (name.isEmpty())
        return;
    CurrencyRecord c = block.currency(index);
    c.name = name;
    c.decimals = int(std::clamp(decimals, 0.0, double(ConstantsBlock::kMaxCurrencyDecimals)));
    c.symbol = symbol;
    c.beginRate = beginRate;
    if (c.rate == 0)
        c.rate = c.beginRate;
    if (index == 0)
        c.beginRate = c.rate = 1.0;
    block.setCurrency(index, c);
}

bool SaveConstants(Books &books, const Settings &work)
{
    Settings saved = work;
    if (!saved.save(books.db(), books.prompt(), books.dataPath()))
        return false;
    books.settings() = saved;
    return true;
}

} // namespace orv
