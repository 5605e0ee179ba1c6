#pragma once

#include <QString>

namespace orv {

class Books;
class ConstantsBlock;
class Settings;

// One row of the Constants window's currency grid into the block. A row
// without a name leaves the stored currency as it is; the decimals are kept
// within 0..kMaxCurrencyDecimals; a currency without a current rate starts at
// its beginning rate; the main currency (0) keeps both rates at 1.
void SetTypedCurrency(ConstantsBlock &block, int index, const QString &name, double decimals, const QString &symbol,
                      double beginRate);

// "OK" of the Constants window: the copy saved as the folder's newest
// settings record ("Please Check Defs" when the main currency has no name);
// on success the books take it.
bool SaveConstants(Books &books, const Settings &work);

} // namespace orv
