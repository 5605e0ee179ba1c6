#include "Settings.h"

#include "Codecs.h"
#include "Cursor.h"
#include "Prompt.h"
#include "UnitOfWork.h"

#include <QLocale>

#include <cmath>
#include <variant>

namespace orv {

namespace {

using Member = std::variant<QString Settings::*, int Settings::*, double Settings::*, bool Settings::*>;

struct ScalarField {
    const char *name;
    Member member;
};

// In FileDefs order; a test pins it against the table's dictionary.
const ScalarField kScalars[] = {
    {"DataPath", &Settings::DataPath},
    {"ProdTypesCount", &Settings::ProdTypesCount},
    {"DiamondTypesCount", &Settings::DiamondTypesCount},
    {"RetailP", &Settings::RetailP},
    {"WholeP", &Settings::WholeP},
    {"Arabic", &Settings::Arabic},
    {"ProdPicPath", &Settings::ProdPicPath},
    {"Ext", &Settings::Ext},
    {"FindWith", &Settings::FindWith},
    {"GoldGramPricePurPrice", &Settings::GoldGramPricePurPrice},
    {"GoldGramSalePrice", &Settings::GoldGramSalePrice},
    {"UseDefGram", &Settings::UseDefGram},
    {"PriceDecimal", &Settings::PriceDecimal},
    {"GoldRetPerAdd", &Settings::GoldRetPerAdd},
    {"GoldWhoPerAdd", &Settings::GoldWhoPerAdd},
    {"Locked", &Settings::Locked},
    {"LastUserName", &Settings::LastUserName},
    {"DefCarat", &Settings::DefCarat},
    {"DiamCur", &Settings::DiamCur},
    {"BarcodeTemplate", &Settings::BarcodeTemplate},
    {"InvEntryKind", &Settings::InvEntryKind},
    {"GoldLoss", &Settings::GoldLoss},
    {"ProdCostCur", &Settings::ProdCostCur},
    {"WRetailPer", &Settings::WRetailPer},
    {"WWholePer", &Settings::WWholePer},
    {"StoresCount", &Settings::StoresCount},
    {"CompanyName", &Settings::CompanyName},
    {"Address", &Settings::Address},
    {"InvHeaderFont", &Settings::InvHeaderFont},
    {"InvHeaderFontSize", &Settings::InvHeaderFontSize},
    {"InvNumbersFont", &Settings::InvNumbersFont},
    {"InvNumbersFontSize", &Settings::InvNumbersFontSize},
    {"InvColHeaderFont", &Settings::InvColHeaderFont},
    {"InvColHeaderFontSize", &Settings::InvColHeaderFontSize},
    {"InvFooterFont", &Settings::InvFooterFont},
    {"InvFooterFontSize", &Settings::InvFooterFontSize},
    {"DataVersion", &Settings::DataVersion},
};

const ScalarField *findScalar(const QString &name)
{
    for (const ScalarField &f : kScalars)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

const QString kFileDefs = QStringLiteral("FileDefs");
const QString kFileCurMv = QStringLiteral("FileCurMv");
const QString kFileGoldMv = QStringLiteral("FileGoldMv");

double days(const QDate &d) { return toDateTimeDouble(d); }

// A number typed by the user: C notation, or the system's.
bool parseNumber(const QString &text, double *out)
{
    const QString t = text.trimmed();
    bool ok = false;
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
    const double v = factor * (basePrice / baseFactor);
    return round ? Settings::roundHalfEven(v) : v;
}

QString withTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

} // namespace

// ---- scalar fields ------------------------------------------------------------

QStringList Settings::scalarNames()
{
    QStringList names;
    for (const ScalarField &f : kScalars)
        names << QLatin1String(f.name);
    return names;
}

QVariant Settings::scalar(const QString &name) const
{
    const ScalarField *f = findScalar(name);
    if (!f)
        return QVariant();
    return std::visit([this](auto member) { return QVariant::fromValue(this->*member); }, f->member);
}

bool Settings::setScalar(const QString &name, const QVariant &value)
{
    const ScalarField *f = findScalar(name);
    if (!f)
        return false;
    std::visit(
        [this, &value](auto member) {
            using T = std::remove_reference_t<decltype(this->*member)>;
            if constexpr (std::is_same_v<T, QString>)
                this->*member = value.toString();
            else if constexpr (std::is_same_v<T, int>)
                this->*member = value.toInt();
            else if constexpr (std::is_same_v<T, double>)
                this->*member = value.toDouble();
            else
                this->*member = value.toBool();
        },
        f->member);
    return true;
}

void Settings::setWorkingValues()
{
    m_workDefCarat = DefCarat;
    m_workWeightDecimals = block.weightDecimals();
}

// ---- load and save ----------------------------------------------------------------

bool Settings::load(Database &db, const QString &dataPath, QString *error)
{
    *this = Settings();
    DataPath = withTrailingSeparator(dataPath);
    Cursor defs(db, kFileDefs);
    if (!defs.open()) {
        if (error)
            *error = defs.lastError();
        setWorkingValues();
        return false;
    }
    if (defs.hasRecord()) { // SeqIdx is descending: the first is the newest
        for (const ScalarField &f : kScalars) {
            const QString name = QLatin1String(f.name);
            if (name != QLatin1String("DataPath"))
                setScalar(name, defs.value(name));
        }
        block = ConstantsBlock::fromBytes(defs.asBytes(QStringLiteral("Records")));
    }
    block.clearWorkingArea();
    setWorkingValues();
    return true;
}

bool Settings::writeRecord(Database &db, const QString &dataPath, QString *error)
{
    UnitOfWork work(db);
    if (!work.begin(error))
        return false;
    Cursor defs(db, kFileDefs);
    auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!defs.open() || !defs.insert())
        return failed(defs.lastError());
    for (const ScalarField &f : kScalars) {
        const QString name = QLatin1String(f.name);
        defs.setValue(name, name == QLatin1String("DataPath") ? QVariant(dataPath) : scalar(name));
    }
    defs.setValue(QStringLiteral("Records"), block.bytes());
    if (!defs.post())
        return failed(defs.lastError());
    qint64 count = db.rowCount(kFileDefs);
    if (count < 0)
        return failed(QStringLiteral("Cannot count the records of FileDefs"));
    for (; count > kHistory; --count) {
        if (!defs.last() || !defs.remove())
            return failed(defs.lastError());
    }
    return work.commit(error);
}

bool Settings::save(Database &db, const QString &dataPath, QString *error)
{
    if (block.currencyName(0).isEmpty()) {
        if (error)
            *error = QStringLiteral("Please Check Defs");
        return false;
    }
    if (!writeRecord(db, dataPath, error))
        return false;
    DataPath = dataPath;
    setWorkingValues();
    return true;
}

bool Settings::save(Database &db, Prompt &prompt, const QString &dataPath)
{
    if (block.currencyName(0).isEmpty()) {
        prompt.error(prompt.tr(QStringLiteral("Please Check Defs")));
        return false;
    }
    QString err;
    if (!save(db, dataPath, &err)) {
        prompt.error(prompt.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + err);
        return false;
    }
    return true;
}

// ---- daily prompts --------------------------------------------------------------------

bool Settings::dailyPrompts(Database &db, Prompt &prompt, const QDate &today)
{
    return goldPrompt(db, prompt, today) && currencyPrompt(db, prompt, today);
}

bool Settings::goldPrompt(Database &db, Prompt &prompt, const QDate &today)
{
    Cursor moves(db, kFileGoldMv, QStringLiteral("DateIdx"));
    if (!moves.open()) {
        prompt.error(moves.lastError());
        return false;
    }
    if (moves.findKey({days(today)}))
        return true;
    const CaratRecord def = block.carat(DefCarat);
    QString typed = generalNumber(def.salePrice);
    if (!prompt.input(prompt.tr(QStringLiteral("Gold today price")),
                      prompt.tr(QStringLiteral("Enter gold price for carat")) + QLatin1Char(' ') + def.name, &typed))
        return true; // cancel: on to the currency prompt
    double price = 0;
    if (!parseNumber(typed, &price) || price <= 0) {
        prompt.error(prompt.tr(QStringLiteral("Please enter prices")));
        return false;
    }

    const ConstantsBlock before = block;
    block.setCaratPrices(DefCarat, def.startPrice, price, def.purchasePrice);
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
        ok = writeRecord(db, DataPath, &err);
    if (ok)
        ok = work.commit(&err);
    if (!ok) {
        block = before;
        prompt.error(prompt.tr(QStringLiteral("Error in save record")) + QLatin1Char('\n') + err);
        return false;
    }
    return true;
}

bool Settings::currencyPrompt(Database &db, Prompt &prompt, const QDate &today)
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
    QString typed = generalNumber(RateAtDate(db, cur, today));
    if (!prompt.input(prompt.tr(title),
                      prompt.tr(QStringLiteral("Enter currency rate")) + QLatin1Char(' ') + block.currencyName(cur),
                      &typed))
        return true;
    double rate = 0;
    if (!parseNumber(typed, &rate) || rate == 0) {
        prompt.error(prompt.tr(QStringLiteral("Please enter a valid rate")));
        return false;
    }
    ConfirmRateChange(db, prompt, cur, today, rate);
    return true;
}

// ---- look-ups ---------------------------------------------------------------------------

double Settings::CaratFactor(int carat) const
{
    const double f = block.caratFactor(carat);
    return f == 0.0 ? -1.0 : f;
}

double Settings::RateAtDate(Database &db, int cur, const QDate &date) const
{
    Cursor moves(db, kFileCurMv, QStringLiteral("CurIdx"));
    if (!moves.open())
        return 0.0;
    if (moves.findKey({cur, days(date)})) {
        const double price = moves.asDouble(QStringLiteral("Price"));
        if (price != 0.0)
            return price;
    }
    const double rate = std::fabs(block.currencyRate(cur));
    return rate != 0.0 ? rate : 1.0;
}

double Settings::GoldPriceAt(Database &db, int kind, int carat, const QDate &date, const QDate &today) const
{
    const CaratRecord c = block.carat(carat);
    const double current = kind == 1 ? c.startPrice : c.salePrice;
    if (kind != 2 || date == today)
        return current;
    Cursor moves(db, kFileGoldMv, QStringLiteral("DateIdx"));
    if (!moves.open() || !moves.findKey({days(date)}))
        return current;
    const double price = moves.asDouble(QStringLiteral("Price"));
    const int recordCarat = moves.asInt(QStringLiteral("Carat"));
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

bool Settings::ConfirmRateChange(Database &db, Prompt &prompt, int cur, const QDate &date, double rate)
{
    if (cur < 0 || cur >= ConstantsBlock::kCurrencyCount)
        return false;
    const double old = block.currencyRate(cur);
    if (rate != old) {
        const QString text = prompt.tr(QStringLiteral("Rate Change Notification :")) + QLatin1Char('\n')
                             + prompt.tr(QStringLiteral("Old Rate :")) + generalNumber(old) + QLatin1Char('\n')
                             + prompt.tr(QStringLiteral("New Rate :")) + generalNumber(rate);
        if (!prompt.question(text))
            return false;
    }
    block.setCurrencyRate(cur, rate);
    QString err;
    UnitOfWork work(db);
    Cursor moves(db, kFileCurMv, QStringLiteral("CurIdx"));
    bool ok = work.begin(&err);
    if (ok) {
        ok = moves.open();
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
        if (!save(db, prompt, DataPath)) {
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
        if (f == 0)
            break;
        block.setCaratPrices(i, priceByFactor(f, def.startPrice, def.factor, round),
                             priceByFactor(f, def.salePrice, def.factor, round),
                             priceByFactor(f, def.purchasePrice, def.factor, round));
    }
    return true;
}

// ---- numbers ------------------------------------------------------------------------------

QString Settings::generalNumber(double value)
{
    return QString::number(value, 'g', 15);
}

double Settings::roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

} // namespace orv
