/*
 * Fills the header of a new invoice from the books. It sets the next number of its kind and the
 * rates at its date for the invoice currency and the cost currency. Kinds that post an entry also
 * get their counter, discount, cash and gold and wage discount accounts from the settings.
 */
#include "Invoice.h"

#include "posting/AccountBalances.h"
#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"

namespace orv {

void SetNewInvoiceDefaults(Books &books, TInvHeadRec &head)
{
    const QDate date = dateFromDouble(head.Date);
    head.Num = NextInvoiceNumber(books, head.Kind);
    // Currency 0 always takes rate 1; any other currency reads the rate at the invoice's date.
    head.Rate = head.Cur == 0 ? 1 : RateAtDate(books, head.Cur, date);
    head.Rate2 = RateAtDate(books, books.settings().ProdCostCur, date);
    if (!InvoiceHasEntry(head.Kind))
        return;
    const ConstantsBlock &block = books.settings().block;
    // Purchase, purchase return and in take the purchase discount account; every other entry kind
    // takes the sales one.
    const bool purchaseSide = head.Kind == int(InvoiceKind::Purchase)
        || head.Kind == int(InvoiceKind::PurchaseReturn) || head.Kind == int(InvoiceKind::In);
    head.InvAcc = DefaultInvoiceAccount(books, head.Kind, head.ItemsType);
    head.DisAcc = block.defaultAccount(purchaseSide ? DefaultAccount::PurchaseDiscount : DefaultAccount::SalesDiscount);
    head.CashAcc = FirstPartialAccount(books, block.defaultAccount(DefaultAccount::Cash));
    head.GDis_Acc = block.defaultAccount(DefaultAccount::GoldDiscount);
    head.WDis_Acc = block.defaultAccount(DefaultAccount::WageDiscount);
}

} // namespace orv
