#pragma once

#include <QDate>

namespace orv {

class Books;

// How a value that lies exactly half-way is rounded.
enum class Halves { AwayFromZero, ToEven };

// The rounding used everywhere: the value's first 18 significant decimal
// digits are rounded at the n-th decimal (n from 0 to 18), halves away from
// zero with the sign kept apart (or to the even neighbour where a document
// says so), and the decimal text is read back as the nearest double.
// RoundTo(2, 0.125) is 0.13; RoundTo(0, -2.5) is -3.
double RoundTo(int decimals, double value, Halves halves = Halves::AwayFromZero);

// dividend / divisor, and 0 when the divisor is 0.
double SafeDivide(double divisor, double dividend);

// Decimals of account balances: cash and cash values of gold are kept to the
// main currency's decimals, balances in an account's currency to that
// currency's, and gold (weight times carat factor) to this many.
constexpr int kGoldUnitDecimals = 4;

// ---- look-ups in the settings of the open books -------------------------

int CurrencyDecimals(const Books &books, int currency);
// The carat's factor; -1 when it is 0.
double CaratFactor(const Books &books, int carat);
// The currency's rate on a date: its FileCurMv record, else the current
// rate, else 1 (0 when FileCurMv cannot be read).
double RateAtDate(Books &books, int currency, const QDate &date);
// Records a rate typed in a document, after asking when it differs from the
// current one. True when the rate was stored.
bool ConfirmRateChange(Books &books, int currency, const QDate &date, double rate);
// Price of one gram: kind 1 start price, 0 sale price, 2 sale price on a date.
double GoldPriceAt(Books &books, int kind, int carat, const QDate &date);

} // namespace orv
