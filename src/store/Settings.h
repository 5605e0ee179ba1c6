#pragma once

#include "ConstantsBlock.h"
#include "RecordBinding.h"

#include <QDate>
#include <QJsonObject>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace orv {

class Database;
class Prompt;

// The settings record of a data folder: the scalar fields of the newest
// FileDefs record and its constants block. Saving adds a new FileDefs
// record; the five newest are kept as a history.
class Settings;

// Writes the audit row of a settings change inside the save's transaction,
// before the new record: `after` is what is being saved, `note` names what
// else the save stores (a day's gold price or rate).
using SettingsAudit = std::function<bool(Database &db, const Settings &after, const QString &note, QString *error)>;

class Settings {
public:
    // ---- FileDefs fields, under their stored names ----
    QString DataPath; // the open data folder, with a trailing separator
    int ProdTypesCount = 0;
    int DiamondTypesCount = 0;
    double RetailP = 0;
    double WholeP = 0;
    bool Arabic = false;
    QString ProdPicPath;
    QString Ext;
    int FindWith = 0; // 0 F5, 1 F3
    double GoldGramPricePurPrice = 0;
    double GoldGramSalePrice = 0;
    bool UseDefGram = false;
    int PriceDecimal = 0;
    double GoldRetPerAdd = 0;
    double GoldWhoPerAdd = 0;
    bool Locked = false; // open the Constants window after login
    QString LastUserName;
    int DefCarat = 0; // carat index
    int DiamCur = 0;  // currency index
    QString BarcodeTemplate;
    int InvEntryKind = 0;
    double GoldLoss = 0;
    int ProdCostCur = 0; // currency index
    double WRetailPer = 0;
    double WWholePer = 0;
    int StoresCount = 0;
    QString CompanyName;
    QString Address;
    QString InvHeaderFont;
    int InvHeaderFontSize = 0;
    QString InvNumbersFont;
    int InvNumbersFontSize = 0;
    QString InvColHeaderFont;
    int InvColHeaderFontSize = 0;
    QString InvFooterFont;
    int InvFooterFontSize = 0;
    double DataVersion = 0;

    ConstantsBlock block; // FileDefs.Records

    // No document dated on or before it is saved, changed or deleted; kept
    // as the FileSecurity row "ClosedUpTo" (yyyy-MM-dd), null when the books
    // are open.
    QDate ClosedUpTo;
    static constexpr const char *kClosedUpToSetting = "ClosedUpTo";
    // As stored now, read inside the caller's transaction when there is one.
    static QDate readClosedUpTo(Database &db);

    static constexpr int kHistory = 5;

    // What the windows read: set from DefCarat and the block's weight
    // decimals at every load and save, so unsaved edits do not leak into
    // documents.
    int workDefCarat() const { return m_workDefCarat; }
    int workWeightDecimals() const { return m_workWeightDecimals; }

    // Every FileDefs field except Seq and Records, in stored order.
    static QStringList scalarNames();
    // Invalid QVariant for a name that is not a scalar field.
    QVariant scalar(const QString &name) const;
    bool setScalar(const QString &name, const QVariant &value);

    // Clears everything, then reads the newest FileDefs record (if any).
    // DataPath is always the folder given, not the one stored. False, with
    // the settings cleared, when FileDefs cannot be read.
    bool load(Database &db, const QString &dataPath, QString *error = nullptr);

    // The gold price and currency rate prompts after login; each is asked
    // only when today's value is not stored yet. False when the prompts
    // stopped on a refused price or a store failure (already shown).
    bool dailyPrompts(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit = {});

    // Adds the settings as the newest FileDefs record and keeps the five
    // newest. Runs in the active transaction, or in one of its own; on
    // failure the history is as it was (once the caller rolls back a joined
    // transaction). Shows "Please Check Defs" when the main currency has no
    // name.
    bool save(Database &db, Prompt &prompt, const QString &dataPath, const SettingsAudit &audit = {},
              const QString &note = {});
    // The same, reporting through *error instead of a prompt.
    bool save(Database &db, const QString &dataPath, QString *error, const SettingsAudit &audit = {},
              const QString &note = {});

    // ---- look-ups ----
    int CurrencyDecimals(int cur) const { return block.currencyDecimals(cur); }
    // The carat's factor; -1 when it is 0 (or the index is out of range),
    // so a division by it cannot fail.
    double CaratFactor(int carat) const;
    // FileCurMv's Price for exactly (cur, date) when not 0; else the
    // absolute current rate; else 1. 0 when FileCurMv cannot be read.
    double RateAtDate(Database &db, int cur, const QDate &date) const;
    // RateAtDate of every currency on one day, from one read of FileCurMv.
    class DayRates {
    public:
        double rate(int cur) const;
        bool read() const { return m_read; }

    private:
        friend class Settings;
        const Settings *m_settings = nullptr;
        bool m_read = false;
        QHash<int, double> m_prices;
    };
    DayRates RatesAtDate(Database &db, const QDate &date) const;
    // kind 1: start price; 0 and 2: sale price. Kind 2 on a day other than
    // today takes that day's FileGoldMv price, converted to this carat
    // through the factors and rounded to a whole number (halves to even).
    double GoldPriceAt(Database &db, int kind, int carat, const QDate &date, const QDate &today) const;
    // Records a rate typed for (cur, date): asks when it differs from the
    // current rate; unless the answer is No, sets the current rate, writes
    // FileCurMv and saves the settings, all in one transaction. True when
    // the rate was stored.
    bool ConfirmRateChange(Database &db, Prompt &prompt, int cur, const QDate &date, double rate,
                           const SettingsAudit &audit = {});
    // "Calc Prices": every carat up to the list end priced from the default
    // carat by factor. False, with nothing changed, when the default carat
    // has no sale price or no factor.
    bool CalcPrices(Prompt &prompt);

    // ---- command-line form (SettingsJson.cpp) ----
    QJsonObject toJson(Database &db) const;
    // Applies a partial settings object and saves it as the Constants
    // window's OK does. Any error leaves the settings and the store
    // unchanged. A "DataPath" member is accepted but has no effect: the
    // record always names the open folder.
    bool applyJson(Database &db, const QJsonObject &json, QString *error);

    // Shortest plain form of a number, as rates are shown to the user
    // (3.75, 1, 0.125).
    static QString generalNumber(double value);
    // Whole number, halves to the even neighbour.
    static double roundHalfEven(double value);

    bool operator==(const Settings &o) const = default;

private:
    bool writeRecord(Database &db, const QString &dataPath, QString *error, const SettingsAudit &audit = {},
                     const QString &note = {});
    bool writeClosedUpTo(Database &db, QString *error);
    bool goldPrompt(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit);
    bool currencyPrompt(Database &db, Prompt &prompt, const QDate &today, const SettingsAudit &audit);
    void setWorkingValues();

    int m_workDefCarat = 0;
    int m_workWeightDecimals = 0;
};

// FileDefs: the scalar fields (Records, the block, apart).
template <>
const RecordBinding<Settings> &bindingOf<Settings>();

} // namespace orv
