/*
 * Loads and stores the program settings kept in FileDefs: each save appends a new record and
 * removes the ones beyond kHistory. The record carries the constants block in its Records field,
 * while the closed-up-to date lives in FileSecurity. At login the code asks for the day's gold
 * price and currency rate and writes each with a fresh settings record in one unit of work. It
 * also looks up rates and gold prices for given dates from FileCurMv and FileGoldMv. Whenever a
 * write fails, block is restored in memory so it keeps matching what is stored.
 */
#include "Settings.h"

#include "Codecs.h"
#include "Cursor.h"
#include "NativeScan.h"
#include "Prompt.h"
#include "UnitOfWork.h"

#include <QLocale>

#include <cmath>

namespace orv {

namespace {

const QString kFileDefs = QStringLiteral("FileDefs");
const QString kFileCurMv = QStringLiteral("FileCurMv");
const QString kFileGoldMv = QStringLiteral("FileGoldMv");
const QString kFileSecurity = QStringLiteral("FileSecurity");

// Movement keys must be built with this, since dates are stored as the double toDateTimeDouble
// gives.
double days(const QDate &d) { return toDateTimeDouble(d); }

// A currency's rate where no movement gives one on the day.
double currentRateOrOne(const ConstantsBlock &block, int cur)
{
    // The block's rate is taken by its size, without sign; a stored rate of 0 gives 1.
    const double rate = std::fabs(block.currencyRate(cur));
    return rate != 0.0 ? rate : 1.0;
}

// A number typed by the user: C notation, or the system's.
bool parseNumber(const QString &text, double *out)
{
    const QString t = text.trimmed();
    bool ok = false;
    // C notation is tried first, then the system locale, which lets "1,5" parse where comma is the
    // decimal separator; infinite or NaN results are refused.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Price of a carat of `factor` from the base carat's price per unit of factor.
double priceByFactor(double factor, double basePrice, double baseFactor, bool round)
{
    // Scales linearly by factor. Example: basePrice 60 at baseFactor 3 gives 80 for factor 4; both
    // callers reject a zero baseFactor first.
    const double v = factor * (basePrice / baseFactor);
    return round ? Settings::roundHalfEven(v) : v;
}

QString withTrailingSeparator(const QString &path)
{
    // Empty stays empty and a path already ending in either slash is kept; C:\data becomes
    // C:\data/.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

} // namespace

// ---- scalar fields ------------------------------------------------------------

template <>
const RecordBinding<Settings> &bindingOf<Settings>()
{
    using R = Settings;
    // In FileDefs order; a test pins it against the table's dictionary.
    // Records, the constants block, is read and written as a whole.
    static const RecordBinding<R> b("FileDefs", {
        {"DataPath", &R::DataPath},
        {"ProdTypesCount", &R::ProdTypesCount},
        {"DiamondTypesCount", &R::DiamondTypesCount},
        {"RetailP", &R::RetailP},
        {"WholeP", &R::WholeP},
        {"Arabic", &R::Arabic},
        {"ProdPicPath", &R::ProdPicPath},
        {"Ext", &R::Ext},
        {"FindWith", &R::FindWith},
        {"GoldGramPricePurPrice", &R::GoldGramPricePurPrice},
        {"GoldGramSalePrice", &R::GoldGramSalePrice},
        {"UseDefGram", &R::UseDefGram},
        {"PriceDecimal", &R::PriceDecimal},
        {"GoldRetPerAdd", &R::GoldRetPerAdd},
        {"GoldWhoPerAdd", &R::GoldWhoPerAdd},
        {"Locked", &R::Locked},
        {"LastUserName", &R::LastUserName},
        {"DefCarat", &R::DefCarat},
        {"DiamCur", &R::DiamCur},
        {"BarcodeTemplate", &R::BarcodeTemplate},
        {"InvEntryKind", &R::InvEntryKind},
        {"GoldLoss", &R::GoldLoss},
        {"ProdCostCur", &R::ProdCostCur},
        {"WRetailPer", &R::WRetailPer},
        {"WWholePer", &R::WWholePer},
        {"StoresCount", &R::StoresCount},
        {"CompanyName", &R::CompanyName},
        {"Address", &R::Address},
        {"InvHeaderFont", &R::InvHeaderFont},
        {"InvHeaderFontSize", &R::InvHeaderFontSize},
        {"InvNumbersFont", &R::InvNumbersFont},
        {"InvNumbersFontSize", &R::InvNumbersFontSize},
        {"InvColHeaderFont", &R::InvColHeaderFont},
        {"InvColHeaderFontSize", &R::InvColHeaderFontSize},
        {"InvFooterFont", &R::InvFooterFont},
        {"InvFooterFontSize", &R::InvFooterFontSize},
        {"DataVersion", &R::DataVersion},
    });
    return b;
}

// Names come from the binding table in FileDefs order; scalar and setScalar look values up by
// those same names.
QStringList Settings::scalarNames()
{
    return bindingOf<Settings>().names();
}

QVariant Settings::scalar(const QString &name) const
{
    return bindingOf<Settings>().value(*this, name);
}

bool Settings::setScalar(const QString &name, const QVariant &value)
{
    return bindingOf<Settings>().setValue(*this, name, value);
}

void Settings::setWorkingValues()
{
    // Refreshed after each load and save so these copies match what was read or stored.
    m_workDefCarat = DefCarat;
    m_workWeightDecimals = block.weightDecimals();
}

// ---- load and save ----------------------------------------------------------------

bool Settings::load(Database &db, const QString &dataPath, QString *error)
{
    *this = Settings();
    // Set before opening so even a failed load leaves DataPath as the folder given, with every
    // other field at its default.
    DataPath = withTrailingSeparator(dataPath);
    Cursor defs(db, kFileDefs);
    if (!defs.open()) {
        if (error)
            *error = defs.lastError();
        setWorkingValues();
        return false;
    }
    if (defs.hasRecord()) { // SeqIdx is descending: the first is the newest
        // DataPath stays the folder given.
        bindingOf<Settings>().read(defs, *this);
        DataPath = withTrailingSeparator(dataPath);
        // Records holds the whole constants block as one byte blob; with no record the default
        // block from Settings() stays.
        block = ConstantsBlock::fromBytes(defs.asBytes(QStringLiteral("Records")));
    }
    // Read whether or not a FileDefs record exists; an absent FileSecurity table gives an invalid
    // date.
    ClosedUpTo = readClosedUpTo(db);
    block.clearWorkingArea();
    setWorkingValues();
    return true;
}

bool Settings::writeRecord(Database &db, const QString &dataPath, QString *error, const SettingsAudit &audit,
                           const QString &note)
{
    // Every write below shares this unit of work, and each early return leaves it uncommitted.
    UnitOfWork work(db);
    if (!work.begin(error))
        return false;
    // The audit callback runs before anything is written, gets the note describing the change, and
    // can stop the save.
    if (audit && !audit(db, *this, note, error))
        return false;
    Cursor defs(db, kFileDefs);
    auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Every save inserts a new record instead of editing the newest, so FileDefs keeps a history.
    if (!defs.open() || !defs.insert())
        return failed(defs.lastError());
    // DataPath is written as the folder passed in, not as the member.
    if (!bindingOf<Settings>().write(*this, defs) || !defs.setValue(QStringLiteral("DataPath"), dataPath)
        || !defs.setValue(QStringLiteral("Records"), block.bytes()) || !defs.post())
        return failed(defs.lastError());
    // FileSecurity is written only when the in-memory date differs from the stored one.
    if (ClosedUpTo != readClosedUpTo(db) && !writeClosedUpTo(db, error))
        return false;
    qint64 count = db.rowCount(kFileDefs);
    if (count < 0)
        return failed(QStringLiteral("Cannot count the records of FileDefs"));
    // Removes the last record in the cursor's order until no more than kHistory remain; with
    // kHistory + 2 records, two are removed.
    for (; count > kHistory; --count) {
        if (!defs.last() || !defs.remove())
            return failed(defs.lastError());
    }
    return work.commit(error);
}

QDate Settings::readClosedUpTo(Database &db)
{
    if (!db.tableExists(kFileSecurity))
        return QDate();
    Cursor c(db, kFileSecurity, QStringLiteral("NameIdx"));
    // The date is one Name/Value row found through NameIdx; a missing row or unparsable text gives
    // an invalid date.
    if (!c.open() || !c.findKey({QLatin1String(kClosedUpToSetting)}))
        return QDate();
    return QDate::fromString(c.asString(QStringLiteral("Value")), Qt::ISODate);
}

bool Settings::writeClosedUpTo(Database &db, QString *error)
{
    Cursor c(db, kFileSecurity, QStringLiteral("NameIdx"));
    const QString name = QLatin1String(kClosedUpToSetting);
    bool ok = c.open();
    // Edits the existing row, or inserts one named after the setting.
    if (ok && c.findKey({name}))
        ok = c.edit();
    else if (ok)
        ok = c.insert() && c.setValue(QStringLiteral("Name"), name);
    // An invalid date is stored as empty text, which readClosedUpTo reads back as invalid.
    ok = ok && c.setValue(QStringLiteral("Value"), ClosedUpTo.isValid() ? ClosedUpTo.toString(Qt::ISODate) : QString())
         && c.post();
    if (!ok && error)
        *error = c.lastError();
    return ok;
}

bool Settings::save(Database &db, const QString &dataPath, QString *error, const SettingsAudit &audit,
                    const QString &note)
{
    // Without a name for currency 0 nothing is written.
    if (block.currencyName(0).isEmpty()) {
        if (error)
            *error = QStringLiteral("Please Check Defs");
        return false;
    }
    if (!writeRecord(db, dataPath, error, audit, note))
        return false;
    // Updated only after the write succeeds, and here without the trailing separator that load
    // adds.
    DataPath = dataPath;
    setWorkingValues();
    return true;
}

bool Settings::save(Database &db, Prompt &prompt, const QString &dataPath, const SettingsAudit &audit,
                    const QString &note)
{
    // Checked here as well so the user sees only this message, not the generic save error.
    if (block.currencyName(0).isEmpty()) {
        prompt.error(prompt.tr(QStringLiteral("Please Check Defs")));
        return false;
    }
    QString err;
    if (!save(db, dataPath, &err, audit, note)) {
        prompt.error(prompt.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + err);
        return false;
    }
    return true;
}

// ---- daily prompts --------------------------------------------------------------------

bool Settings::dailyPrompts(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit)
{
    // The currency prompt runs only when the gold prompt returns true, which includes the user
    // cancelling it.
    return goldPrompt(db, prompt, today, audit) && currencyPrompt(db, prompt, today, audit);
}

bool Settings::goldPrompt(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit)
{
    Cursor moves(db, kFileGoldMv, QStringLiteral("DateIdx"));
    if (!moves.open()) {
        prompt.error(moves.lastError());
        return false;
    }
    // A FileGoldMv record for today, of any carat, means the price was already given.
    if (moves.findKey({days(today)}))
        return true;
    const CaratRecord def = block.carat(DefCarat);
    // The default carat's current sale price is offered as the starting text.
    QString typed = generalNumber(def.salePrice);
    if (!prompt.input(prompt.tr(QStringLiteral("Gold today price")),
                      prompt.tr(QStringLiteral("Enter gold price for carat")) + QLatin1Char(' ') + def.name, &typed))
        return true; // cancel: on to the currency prompt
    double price = 0;
    // A zero, negative or unparsable price fails before block is changed.
    if (!parseNumber(typed, &price) || price <= 0) {
        prompt.error(prompt.tr(QStringLiteral("Please enter prices")));
        return false;
    }

    // Snapshot restored below if any write fails.
    const ConstantsBlock before = block;
    // The default carat gets the new sale price and keeps its start and purchase prices.
    block.setCaratPrices(DefCarat, def.startPrice, price, def.purchasePrice);
    // With a default factor, every carat whose factor is positive, the default included, gets all
    // three prices from the new one: price 60, default factor 3 and a carat of factor 4 gives 80,
    // and the default carat gets 60 for start and purchase too.
    if (def.factor > 0) {
        const bool round = block.rounding();
        for (int i = 0; i < ConstantsBlock::kCaratCount; ++i) {
            const double f = block.caratFactor(i);
            if (f > 0) {
                const double p = priceByFactor(f, price, def.factor, round);
                block.setCaratPrices(i, p, p, p);
            }
        }
    }

    // The day's record and the new prices are kept together, so a second
    // login the same day (which asks nothing) still finds today's prices.
    QString err;
    UnitOfWork work(db);
    // insert runs only after the unit of work began; the cursor's error is used only when begin
    // left no message.
    bool ok = work.begin(&err) && moves.insert();
    if (ok) {
        moves.setValue(QStringLiteral("Carat"), DefCarat);
        moves.setValue(QStringLiteral("Date"), days(today));
        moves.setValue(QStringLiteral("Price"), price);
        ok = moves.post();
        if (!ok)
            err = moves.lastError();
    } else if (err.isEmpty()) {
        err = moves.lastError();
    }
    // A folder whose main currency has no name cannot keep settings yet.
    if (ok && !block.currencyName(0).isEmpty())
        ok = writeRecord(db, DataPath, &err, audit,
                         QStringLiteral("Gold price %1 of %2: %3")
                             .arg(def.name, today.toString(Qt::ISODate), generalNumber(price)));
    if (ok)
        ok = work.commit(&err);
    if (!ok) {
        // Puts back the prices from before the prompt so memory matches what stays stored.
        block = before;
        prompt.error(prompt.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + err);
        return false;
    }
    return true;
}

bool Settings::currencyPrompt(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit)
{
    // The currency asked for is the one whose record is looked for, so a
    // rate entered today is not asked again.
    const int cur = ProdCostCur != 0 ? ProdCostCur : DiamCur;
    if (cur == 0)
        return true;
    const QString title = ProdCostCur != 0 ? QStringLiteral("Product currency rate")
                                           : QStringLiteral("Diamond currency rate");
    Cursor moves(db, kFileCurMv, QStringLiteral("CurIdx"));
    if (!moves.open()) {
        prompt.error(moves.lastError());
        return false;
    }
    if (moves.findKey({cur, days(today)}))
        return true;
    // The starting text is the rate RateAtDate gives for today: a stored price, else the block's
    // rate, else 1.
    QString typed = generalNumber(RateAtDate(db, cur, today));
    if (!prompt.input(prompt.tr(title),
                      prompt.tr(QStringLiteral("Enter currency rate")) + QLatin1Char(' ') + block.currencyName(cur),
                      &typed))
        return true;
    double rate = 0;
    // Only 0 and unparsable text are refused; the rate's sign is not checked.
    if (!parseNumber(typed, &rate) || rate == 0) {
        prompt.error(prompt.tr(QStringLiteral("Please enter a valid rate")));
        return false;
    }
    // currencyPrompt returns true whether or not the change is confirmed; ConfirmRateChange shows
    // its own errors on failure.
    ConfirmRateChange(db, prompt, cur, today, rate, audit);
    return true;
}

// ---- look-ups ---------------------------------------------------------------------------

double Settings::CaratFactor(int carat) const
{
    // A factor of 0 means the carat has none and is reported as -1.
    const double f = block.caratFactor(carat);
    return f == 0.0 ? -1.0 : f;
}

double Settings::RateAtDate(Database &db, int cur, const QDate &date) const
{
    // 0 when FileCurMv cannot be opened, which differs from the fallback below, since that turns 0
    // into 1.
    Cursor moves(db, kFileCurMv, QStringLiteral("CurIdx"));
    if (!moves.open())
        return 0.0;
    // Only a record for that exact day with a nonzero price is used; no nearest date is searched.
    if (moves.findKey({cur, days(date)})) {
        const double price = moves.asDouble(QStringLiteral("Price"));
        if (price != 0.0)
            return price;
    }
    return currentRateOrOne(block, cur);
}

// One scan collects every currency's price for the date, so many look-ups need no cursor each.
Settings::DayRates Settings::RatesAtDate(Database &db, const QDate &date) const
{
    DayRates r;
    r.m_settings = this;
    ScanQuery q;
    q.table = kFileCurMv;
    q.index = QStringLiteral("CurIdx");
    // Columns are read by position: 0 is the currency, 1 the price.
    q.fields = {QStringLiteral("CurIdx"), QStringLiteral("Price")};
    q.where = db.quote(QStringLiteral("Date")) + QStringLiteral(" = ?");
    q.binds = {days(date)};
    QString error;
    r.m_read = scanRows(
        db, q,
        [&](const ScanRow &row) {
            // The key is unique: one price per currency and day.
            r.m_prices.insert(row.integer(0), row.number(1));
            return true;
        },
        &error);
    // After a failed scan, rate() gives 0 for every currency.
    if (!r.m_read)
        qWarning("Cannot read the rates: %s", qPrintable(error));
    return r;
}

double Settings::DayRates::rate(int cur) const
{
    if (!m_read)
        return 0.0;
    // A currency without a row reads as 0 and falls back to the block's rate, as in RateAtDate.
    const double price = m_prices.value(cur);
    return price != 0.0 ? price : currentRateOrOne(m_settings->block, cur);
}

double Settings::GoldPriceAt(Database &db, int kind, int carat, const QDate &date, const QDate &today) const
{
    const CaratRecord c = block.carat(carat);
    // Kind 1 takes the start price, any other kind the sale price.
    const double current = kind == 1 ? c.startPrice : c.salePrice;
    // Only kind 2 on a day other than today reads FileGoldMv; a day without a record also gives
    // the current price.
    if (kind != 2 || date == today)
        return current;
    Cursor moves(db, kFileGoldMv, QStringLiteral("DateIdx"));
    if (!moves.open() || !moves.findKey({days(date)}))
        return current;
    const double price = moves.asDouble(QStringLiteral("Price"));
    const int recordCarat = moves.asInt(QStringLiteral("Carat"));
    // The day's record holds one carat's price; other carats are scaled by the ratio of factors
    // and rounded, so 60 stored for factor 3 gives 80 for factor 4.
    if (recordCarat == carat)
        return price;
    // A carat without a factor cannot be converted: a factor of -1 would
    // turn the price negative.
    const double wanted = block.caratFactor(carat);
    const double stored = block.caratFactor(recordCarat);
    if (wanted <= 0 || stored <= 0)
        return current;
    return roundHalfEven(price * wanted / stored);
}

bool Settings::ConfirmRateChange(Database &db, Prompt &prompt, int cur, const QDate &date, double rate,
                                 const SettingsAudit &audit)
{
    // A currency out of range changes nothing and returns false without a message.
    if (cur < 0 || cur >= ConstantsBlock::kCurrencyCount)
        return false;
    const double old = block.currencyRate(cur);
    // The user is asked only when the rate differs; declining leaves both memory and tables
    // unchanged.
    if (rate != old) {
        const QString text = prompt.tr(QStringLiteral("Rate Change Notification :")) + QLatin1Char('\n')
                             + prompt.tr(QStringLiteral("Old Rate :")) + generalNumber(old) + QLatin1Char('\n')
                             + prompt.tr(QStringLiteral("New Rate :")) + generalNumber(rate);
        if (!prompt.question(text))
            return false;
    }
    // Set before writing because save below stores block; it is put back on any failure.
    block.setCurrencyRate(cur, rate);
    QString err;
    UnitOfWork work(db);
    Cursor moves(db, kFileCurMv, QStringLiteral("CurIdx"));
    bool ok = work.begin(&err);
    if (ok) {
        ok = moves.open();
        // Updates the day's row when one exists, otherwise inserts one keyed by currency and date.
        if (ok && moves.findKey({cur, days(date)})) {
            ok = moves.edit();
        } else if (ok) {
            ok = moves.insert();
            moves.setValue(QStringLiteral("CurIdx"), cur);
            moves.setValue(QStringLiteral("Date"), days(date));
        }
        ok = ok && moves.setValue(QStringLiteral("Price"), rate) && moves.post();
        if (!ok)
            err = moves.lastError();
    }
    if (ok) {
        const QString note = QStringLiteral("Rate %1 of %2: %3")
                                 .arg(block.currencyName(cur), date.toString(Qt::ISODate), generalNumber(rate));
        // This save has already shown its error, so the generic message below is skipped.
        if (!save(db, prompt, DataPath, audit, note)) {
            block.setCurrencyRate(cur, old);
            return false; // save has told why
        }
        ok = work.commit(&err);
    }
    if (!ok) {
        block.setCurrencyRate(cur, old);
        prompt.error(prompt.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + err);
    }
    return ok;
}

bool Settings::CalcPrices(Prompt &prompt)
{
    const CaratRecord def = block.carat(DefCarat);
    // A zero sale price or a zero factor on the default carat stops before any price changes.
    if (def.salePrice == 0) {
        prompt.error(prompt.tr(QStringLiteral("Please enter prices")));
        return false;
    }
    if (def.factor == 0) {
        prompt.error(prompt.tr(QStringLiteral("Please Check Defs")));
        return false;
    }
    const bool round = block.rounding();
    for (int i = 0; i < ConstantsBlock::kCaratCount; ++i) {
        const double f = block.caratFactor(i);
        // Carats are filled in order and the first without a factor ends the loop, leaving every
        // later carat's prices as they were.
        if (f == 0)
            break;
        // Each of the three prices is scaled from the default carat's matching price.
        block.setCaratPrices(i, priceByFactor(f, def.startPrice, def.factor, round),
                             priceByFactor(f, def.salePrice, def.factor, round),
                             priceByFactor(f, def.purchasePrice, def.factor, round));
    }
    return true;
}

// ---- numbers ------------------------------------------------------------------------------

QString Settings::generalNumber(double value)
{
    // Up to 15 significant digits in the shorter of fixed or exponent form: 2.5 prints as "2.5"
    // and 1e20 as "1e+20".
    return QString::number(value, 'g', 15);
}

double Settings::roundHalfEven(double value)
{
    // Infinity and NaN come back unchanged.
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (lower -3)
    // gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

} // namespace orv
