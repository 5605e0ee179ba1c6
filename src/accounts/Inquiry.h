#pragma once

#include "posting/PostingRecords.h"
#include "posting/StockRecords.h"

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orv {

class Books;
class Cursor;

// What the lookup editors choose and how the search window filters; the
// enum values follow the lists of the windows and stay as they are.
enum class TEditType { etAll, etGeneral, etCustomer, etSupplier, etGoldWorker, etSetter, etExpense, etEmployee };
enum TAccTypes : unsigned { atMain = 0x1, atPartial = 0x2 };
Q_DECLARE_FLAGS(TAccType, TAccTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAccType)
enum class TProdEditType { petGold, petDiamond, petProduct, petProdUnd, petPackage };
// A set of TProdKind (FilePrd.Kind), one bit per kind.
constexpr int kProdKindCount = 5;
enum TProdKindBit : unsigned {
    pkbDiamond = 1u << 0,
    pkbGold = 1u << 1,
    pkbWatch = 1u << 2,
    pkbTemplate = 1u << 3,
    pkbProduct = 1u << 4,
};
Q_DECLARE_FLAGS(TProdKinds, TProdKindBit)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProdKinds)

// The item editor's stock filter: none, and the three invoice kinds that
// narrow a product search.
namespace stockfilter {
constexpr int None = 100;
constexpr int OutOfStock = 0; // Purchase, In, Stock Invoice
constexpr int InStock = 2; // Purchase Return, Sales, Out, Replace
constexpr int NotSold = 3; // Sales Return
} // namespace stockfilter

// Source texts of the lists the search window and the card show.
QStringList accountTypeNames(); // "General" .. "Employee"
QStringList accountKindNames(); // "Main", "Partial"
QStringList prodKindNames(); // "Diamond Product" .. "Product"

// ---- display texts ----------------------------------------------------

constexpr int kDisplayWidth = 50;
// Code (or number), and with the name two spaces and the name (the second
// name when the first is empty), cut to 50 characters.
QString accountDisplayText(const TAccRec &acc, bool withName, bool byNumber);
// By Seq: "Unknown" for a missing account, "Many Accounts" for -1, empty for 0.
QString accountDisplayText(Books &books, int seq, bool withName, bool byNumber);

// Private accounts are seen only with right::Private.
bool canSeeAccount(const Books &books, const TAccRec &acc);

// One record an item editor can hold: a gold item, a diamond or metal item,
// a product (finished or under construction) or a package.
struct ItemRef {
    int Seq = 0;
    QString Code;
    QString Name;
    QString Name2;
    bool Inactive = false;
    bool UndCons = false;
    int Kind = 0; // products
};
// False when there is no such record; products only with this undCons.
bool readItem(Books &books, TProdEditType type, int seq, ItemRef *out);
// The code, and with the name two spaces and the name (the second name in
// Arabic, the first when that is empty), cut to 50 characters.
QString itemDisplayText(const ItemRef &item, bool withName, bool arabic);
QString itemDisplayText(Books &books, TProdEditType type, int seq, bool withName);

// Typed text of an item editor, as its kind looks it up: gold by code;
// diamond items by code, then by barcode; products by code (with undCons),
// by product barcode, then by package code, which is reported in
// *packageSeq instead of *out; packages by code.
enum class ItemLookup { NotFound, Found, Package };
ItemLookup lookupItemText(Books &books, TProdEditType type, const QString &text, ItemRef *out, int *packageSeq);

// The first invoice of kind 6 "Stock Invoice" among the item's invoice
// lines (items type 0 gold, 1 diamond, 2 product); 0 when none.
int findStockInvoice(Books &books, TProdEditType type, int seq);

// Typed text of an account editor: a code (byCode) or an account number.
// Private accounts stay hidden from users without the right.
bool lookupAccountText(Books &books, const QString &text, bool byCode, TAccRec *out);

// ---- next-code proposal (F7) ------------------------------------------

// A code counted on as a decimal counter in its last `places` characters
// (3 for accounts and diamond items, 4 for products); a code that cannot be
// counted on stays as it is (A999).
QString incrementCode(const QString &code, int places = 3);

struct CodeProposal {
    bool found = false; // an existing code was the starting point
    QString code;
    int number = 0; // accounts: the proposed account number (0 none)
};
// The last existing code that begins with `typed` (else the greatest one
// below it), counted on. Without any code the typed text stays.
CodeProposal proposeNextAccountCode(Books &books, const QString &typed);
CodeProposal proposeNextItemCode(Books &books, TProdEditType type, const QString &typed);

// ---- the search -------------------------------------------------------

enum class FindWay { BeginWith = 0, Contain = 1 };

enum class InquirySource { Accounts, Gold, Diamond, Products, Packages };

struct InquiryCriteria {
    InquirySource source = InquirySource::Accounts;
    QString code;
    QString name;
    FindWay codeWay = FindWay::Contain;
    FindWay nameWay = FindWay::Contain;
    // accounts
    bool byNumber = false;
    int type = -1; // -1: all types
    TAccType kinds = TAccType(atMain) | atPartial;
    // items
    TProdKinds prodKinds = TProdKinds(pkbDiamond) | pkbGold | pkbWatch | pkbTemplate | pkbProduct;
    bool allowInactive = false;
    bool sets = false; // products: packages listed first
    int stockFilter = stockfilter::None;
    bool undCons = false;

    static InquirySource sourceOf(TProdEditType type);
};

struct InquiryRow {
    QString key; // code, or account number
    QString name;
    int seq = 0;
    bool package = false;
    bool operator==(const InquiryRow &) const = default;
};

// The search as a filtered scan that yields after every record, so a window
// can keep responding and stop it. The typed texts only ever meet the
// records in memory or as bound values.
class InquiryScan {
public:
    enum class Step { Row, Skipped, End };

    InquiryScan(Books &books, InquiryCriteria criteria);
    ~InquiryScan();
    InquiryScan(const InquiryScan &) = delete;
    InquiryScan &operator=(const InquiryScan &) = delete;

    // Reads one record; Row when it passes (*row filled).
    Step step(InquiryRow *row);
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    qint64 examined() const { return m_examined; }

    const InquiryCriteria &criteria() const { return m_c; }

private:
    struct Phase;
    bool startPhase();
    bool codePasses(const QString &key) const;
    bool namePasses(const QStringList &names, const QString &joined) const;
    bool readRow(InquiryRow *row);

    Books &m_books;
    InquiryCriteria m_c;
    QVector<InquirySource> m_phases;
    int m_phase = -1;
    std::unique_ptr<Cursor> m_cursor;
    bool m_atStart = true;
    bool m_stopped = false;
    qint64 m_examined = 0;
    QString m_prefix; // Begin With on a code index: stop past it
    QHash<int, int> m_privateSeqs; // accounts hidden from this user
    QHash<int, QString> m_descriptions; // diamond items' third text
};

// The whole scan; keepGoing (optional) is asked after every record.
QVector<InquiryRow> runInquiry(Books &books, const InquiryCriteria &criteria,
                               const std::function<bool()> &keepGoing = {});

// The window's list order: packages first, then by key (numbers as numbers),
// then name.
void sortInquiryRows(QVector<InquiryRow> &rows);

} // namespace orv
