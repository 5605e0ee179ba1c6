#pragma once

#include "store/RecordBinding.h"

#include <QString>

namespace orv {

// Stored codes (FileInvH.Kind, FileInvD.Kind). Changing a value breaks existing data folders.
enum class InvoiceKind : int {
    Purchase = 0,
    PurchaseReturn = 1,
    Sales = 2,
    SalesReturn = 3,
    In = 4,
    Out = 5,
    StockInvoice = 6,
    Replace = 7,
    Transfer = 8,
};
constexpr int kInvoiceKindCount = 9;

// Items of an invoice side (ItemsType, ItemsType2, FileInvD.AType).
// UnderConstruction is read like Product everywhere.
enum class InvItemsType : int { Gold = 0, Diamond = 1, Product = 2, UnderConstruction = 3 };

enum class PriceGroup : int { Cost = 0, Retail = 1, Whole = 2 };
enum class PayType : int { Credit = 0, Cash = 1, Cheque = 2 };
enum class WageType : int { PerGram = 0, PerPiece = 1 };

// Given-out lines of one invoice, and the taken-back lines of a replace invoice.
constexpr int kMaxInvoiceLines = 3001;

// One invoice header, as FileInvH stores it. Dates are day counts from 30 Dec 1899.
struct TInvHeadRec {
    int Kind = 0;
    int Num = 0;
    double Date = 0;
    int AccSeq = 0;
    QString AccName;
    int Cur = 0;
    double Rate = 0;
    int PriceGrp = 0;
    int PayType = 0;
    QString Remarks;
    bool GoldEntry = false;
    int ItemsType = 0;
    int ItemsType2 = 0;
    int Carat = 0;
    double Rate2 = 0;
    int Store = 0;
    int InvAcc = 0;
    int DisAcc = 0;
    int CashAcc = 0;
    double PayAmount = 0;
    int PayEntry = 0;
    int Entry = 0;
    int GDis_Acc = 0;
    int WDis_Acc = 0;
    double RAmount = 0;
    double Amount = 0;
    double Discount = 0;
    double Net = 0;
    double GDis_Amount = 0;
    double WDis_Amount = 0;
    double WageTotal = 0;
    double GoldTotal = 0;
    int Seq = 0;

    bool operator==(const TInvHeadRec &) const = default;
};

// One invoice line, as FileInvD stores it (FileInvD.Discount is never written),
// followed by the values derived when a line is read back.
struct TInvLineRec {
    int Kind = 0;
    int Num = 0;
    double Date = 0;
    int AccSeq = 0;
    int InvAcc = 0;
    int Cur = 0;
    double Rate = 0;
    int InvSeq = 0;
    int AType = 0;
    int ProdSeq = 0;
    int Qty = 0;
    double Weight = 0;
    double Price = 0;
    QString Remarks;
    double GramPrice = 0;
    double TotWage = 0;
    int WageType = 0;
    int Store = 0;   // 0-based store index; -1 none
    int ToStore = 0; // destination store of a transfer; -1 none
    double CostWage = 0;
    double GoldLoss = 0;
    int Seq = 0;

    // Derived on reading.
    double Rate2 = 0;     // the header's
    int Carat = 0;        // carat index: the gold card's Karat, the product's Carat
    double Total = 0;     // Weight x Price (gold, diamond); Price x Qty (product)
    double DiamTotal = 0; // stones value of a product line

    bool operator==(const TInvLineRec &) const = default;
};

// FileInvH: every field; Seq is only read.
template <>
const RecordBinding<TInvHeadRec> &bindingOf<TInvHeadRec>();
// FileInvD: every field but Discount, never written; Seq is only read. The
// derived values are members of the JSON form only.
template <>
const RecordBinding<TInvLineRec> &bindingOf<TInvLineRec>();

} // namespace orv
