#include "Numbers.h"

#include "shell/Books.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace orv {

namespace {
constexpr int kDigits = 18;
constexpr int kMaxDecimals = 18;
} // namespace

double RoundTo(int decimals, double value, Halves halves)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    const int n = std::clamp(decimals, 0, kMaxDecimals);
    const bool negative = value < 0;
    // Away from a half, the scaled value rounds the same in binary as in
    // the decimal digits below, and an exact whole number over an exact
    // power of ten is the double those digits read back as: the common
    // case without printing. The margin covers the scaling's error and the
    // 18-digit cut.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if (n < int(std::size(kPow10))) {
        const double scaled = std::fabs(value) * kPow10[n];
        if (scaled < 1e14) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-9 + scaled * 4e-16) {
                const double r = (fraction > 0.5 ? whole + 1 : whole) / kPow10[n];
                return r == 0.0 ? 0.0 : (negative ? -r : r);
            }
        }
    }
    // d.ddddddddddddddddde+XX: the first 18 significant digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", kDigits - 1, std::fabs(value));
    std::string digits;
    const char *p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    // Digits whose place is at or above the n-th decimal.
    const int keep = exponent + 1 + n;
    if (keep >= kDigits)
        return value; // nothing to cut: the 18-digit text reads back as the value
    if (keep < 0)
        return 0.0;
    std::string kept = digits.substr(0, size_t(keep));
    const char next = digits[size_t(keep)];
    bool up = next >= '5';
    if (halves == Halves::ToEven && next == '5'
        && digits.find_first_not_of('0', size_t(keep) + 1) == std::string::npos) {
        const int last = kept.empty() ? 0 : kept.back() - '0';
        up = last % 2 == 1;
    }
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty())
        return 0.0;
    // kept counts units of 10^-n.
    const std::string back = kept + "e-" + std::to_string(n);
    const double r = std::strtod(back.c_str(), nullptr);
    return r == 0.0 ? 0.0 : (negative ? -r : r);
}

double SafeDivide(double divisor, double dividend)
{
    return divisor == 0.0 ? 0.0 : dividend / divisor;
}

int CurrencyDecimals(const Books &books, int currency)
{
    return books.settings().CurrencyDecimals(currency);
}

double CaratFactor(const Books &books, int carat)
{
    return books.settings().CaratFactor(carat);
}

namespace {

// A transaction's rates, a day's at a time: a save asks for the same few
// again and again, and no other station writes them while it runs.
class TransactionRates : public Books::Extension {
public:
    explicit TransactionRates(Books &books)
        : m_books(books)
    {
    }
    const Settings::DayRates *at(const QDate &date)
    {
        Database &db = m_books.db();
        const std::array<quint64, 2> stamp{db.transactionSerial(), db.generation(QStringLiteral("FileCurMv"))};
        if (stamp != m_stamp) {
            m_days.clear();
            m_stamp = stamp;
        }
        auto it = m_days.find(date);
        if (it == m_days.end()) {
            Settings::DayRates rates = m_books.settings().RatesAtDate(db, date);
            if (!rates.read())
                return nullptr;
            it = m_days.insert(date, std::move(rates));
        }
        return &it.value();
    }

private:
    Books &m_books;
    std::array<quint64, 2> m_stamp{};
    QHash<QDate, Settings::DayRates> m_days;
};

} // namespace

double RateAtDate(Books &books, int currency, const QDate &date)
{
    if (books.db().inTransaction())
        if (const Settings::DayRates *rates = books.extension<TransactionRates>().at(date))
            return rates->rate(currency);
    return books.settings().RateAtDate(books.db(), currency, date);
}

bool ConfirmRateChange(Books &books, int currency, const QDate &date, double rate)
{
    return books.settings().ConfirmRateChange(books.db(), books.prompt(), currency, date, rate, books.settingsAudit());
}

double GoldPriceAt(Books &books, int kind, int carat, const QDate &date)
{
    return books.settings().GoldPriceAt(books.db(), kind, carat, date, books.today());
}

} // namespace orv
