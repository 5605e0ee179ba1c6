/*
 * Posts and deletes workshop documents for the command line: "make" (a workshop piece kept as a
 * product), "stones-out", "change" and "merge". Each post function checks the JSON members with
 * WorkshopFields. It starts from the stored record when a code or Num matches one, and from a new
 * record otherwise, then overlays the members that were given. The save then runs through
 * runWithAnswers, so questions asked during the save are answered from the document's "answers"
 * list. On success, printSaved reports the key members of the result, which some paths read back
 * from the books first.
 */
#include "CliWorkshop.h"
#include "CliDocument.h"

#include "posting/Numbers.h"
#include "store/Codecs.h"
#include "store/ConstantsBlock.h"
#include "workshop/Workshop.h"

#include <functional>
#include <limits>

namespace orv::cli {

namespace {

// Upper bound for whole-number members, held as qint64: the largest qint32.
constexpr qint64 kMax = std::numeric_limits<qint32>::max();

// Fields with the checks that need the books: dates stored as doubles, product references by code
// or Seq, currency and carat validity, and the number of stores.
class WorkshopFields : public Fields {
public:
    using Fields::Fields;

    // A stored date member as a day count; left as it is when absent.
    void day(const char *name, double *out)
    {
        // The stored day is turned into a QDate first, so an absent member leaves it unchanged; it
        // is written back only when the member is present and no error has occurred.
        QDate d = dateFromDouble(*out);
        date(name, &d);
        if (ok() && has(name))
            *out = toDateTimeDouble(d);
    }
    template <typename R>
    void day(R &rec, const char *name)
    {
        // Nothing is read when field<double> finds no such member on the record.
        if (double *p = field<double>(rec, name))
            day(name, p);
    }
    // A product, ordinary or under construction, by Seq or by code.
    template <typename R>
    void product(R &rec, const char *name)
    {
        int *out = field<int>(rec, name);
        const QJsonValue v = value(name);
        // An absent or null member leaves the stored reference alone, while an empty string clears
        // it to 0.
        if (!out || v.isUndefined() || v.isNull())
            return;
        // A string is taken as a product code and looked up in FilePrd by CodeFileIdx, giving that
        // product's Seq. A number is taken as a Seq, which must be readable as a product unless it
        // is 0.
        Cursor c(m_books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
        if (v.isString()) {
            if (v.toString().isEmpty()) {
                *out = 0;
                return;
            }
            if (!c.open() || !c.findKey({v.toString()}))
                return bad(name, QStringLiteral("names no product: none has the code %1").arg(v.toString()));
            *out = c.asInt(QStringLiteral("Seq"));
            return;
        }
        int seq = 0;
        whole(name, &seq, 0, kMax);
        TProdRec p;
        if (ok() && seq != 0 && !ReadProduct(m_books, &p, seq))
            return bad(name, QStringLiteral("names no product: none has the Seq %1").arg(seq));
        *out = seq;
    }
    void currency(const char *name, int cur)
    {
        // Currency 0 is always accepted; any other currency must have a name in the settings
        // block.
        if (cur != 0 && m_books.settings().block.currencyName(cur).isEmpty())
            bad(name, QStringLiteral("%1 is not a currency of these books").arg(cur));
    }
    void carat(const char *name, int carat)
    {
        // A carat counts as valid only when its factor is positive.
        if (CaratFactor(m_books, carat) <= 0)
            bad(name, QStringLiteral("%1 is not a carat of these books").arg(carat));
    }
    // The highest store index the books allow. For example, StoresCount 3 gives 2, so stores 0 to
    // 2 are valid; StoresCount 0 or 1 gives 0.
    int stores() const { return qMax(1, m_books.settings().StoresCount) - 1; }
};

// Runs a save with the document's answers; 0 saved, 1 refused.
int runWithAnswers(Books &books, const QJsonObject &doc, const std::function<bool()> &save)
{
    // The answers are read before the save, so a malformed list fails before anything is written.
    // While `swap` lives, the books ask their questions of this prompt, and a question with no
    // answer left surfaces as Unanswered.
    QStringList answers;
    QString error;
    if (!readAnswers(doc, &answers, &error))
        return fail(error);
    AnswerPrompt prompt(answers);
    PromptSwap swap(books, prompt);
    try {
        return save() ? 0 : 1;
    } catch (const Unanswered &u) {
        return fail(QStringLiteral("Not saved: the question \"%1\" needs an answer (%2)").arg(u.question, u.why));
    }
}

// Members of the product record that a make document may set; postMake adds the control members to
// this list.
const QStringList kPieceMembers = {
    QStringLiteral("Code"),       QStringLiteral("Name"),      QStringLiteral("Type"),     QStringLiteral("Kind"),
    QStringLiteral("Carat"),      QStringLiteral("GoldWeight"), QStringLiteral("GHGoldLess"),
    QStringLiteral("Handcraft"),  QStringLiteral("GHWorkerSeq"), QStringLiteral("GHDate"),
    QStringLiteral("GHCur"),      QStringLiteral("GHRate"),    QStringLiteral("GHStore"),  QStringLiteral("GHMoveKind"),
    QStringLiteral("Cust"),       QStringLiteral("GHRemarks"), QStringLiteral("GHCrEntry")};

int postMake(Books &books, const QJsonObject &doc)
{
    QStringList known = kPieceMembers;
    known << QStringLiteral("document") << QStringLiteral("answers") << QStringLiteral("post")
          << QStringLiteral("remove");
    WorkshopFields r(books, doc, QString());
    r.onlyKnown(known, keptMembers(bindingOf<TProdRec>().names(), known));
    QString code;
    r.text("Code", &code, 25);
    bool remove = false;
    r.flag("remove", &remove);
    if (!r.ok())
        return fail(r.error());
    // An empty Code is refused only after the earlier reads, so an error in the members themselves
    // is reported first.
    if (code.isEmpty())
        return fail(QStringLiteral("Code is missing: a piece needs its product code"));
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    // A Seq of 0 means that no product has this code, so the piece will be added; otherwise it is
    // modified.
    const int seq = c.open() && c.findKey({code}) ? c.asInt(QStringLiteral("Seq")) : 0;
    if (remove) {
        // The window's "Remove": the stored piece as it is, nothing else given.
        for (auto it = doc.constBegin(); it != doc.constEnd(); ++it)
            if (!QStringList{QStringLiteral("document"), QStringLiteral("Code"), QStringLiteral("remove")}.contains(
                    it.key()))
                return fail(QStringLiteral("%1 cannot be given with remove").arg(it.key()));
        if (seq == 0)
            return fail(QStringLiteral("There is no product with the code %1").arg(code));
        if (!RemoveWorkshopPiece(books, seq))
            return 1;
        // The product is read again after the removal, so the printed Seq, Code and OldProd show
        // its state afterwards.
        TProdRec removed;
        ReadProduct(books, &removed, seq);
        printSaved("make", QStringLiteral("removed"), removed,
                   {QStringLiteral("Seq"), QStringLiteral("Code"), QStringLiteral("OldProd")});
        return 0;
    }
    // Defaults come from NewWorkshopPiece. For an existing code they are replaced by the stored
    // product, and `loaded` keeps that unedited copy for the save.
    TProdRec p = NewWorkshopPiece(books);
    TProdRec loaded;
    if (seq != 0) {
        if (!ReadProduct(books, &p, seq))
            return fail(QStringLiteral("The product %1 cannot be read").arg(code));
        loaded = p;
    }
    // The document's code is written to the record even for a new piece.
    p.Code = code;
    r.text(p, "Name", 50);
    r.whole(p, "Type", -1, kMax);
    r.whole(p, "Kind", 0, 4);
    r.whole(p, "Carat", 0, ConstantsBlock::kCaratCount - 1);
    r.number("GoldWeight", &p.GoldWeight);
    r.number(p, "GHGoldLess");
    r.number(p, "Handcraft");
    r.account(p, "GHWorkerSeq");
    r.day(p, "GHDate");
    r.whole(p, "GHCur", 0, ConstantsBlock::kCurrencyCount - 1);
    r.number(p, "GHRate");
    r.whole(p, "GHStore", 0, r.stores());
    r.whole(p, "GHMoveKind", 0, 1);
    r.account(p, "Cust");
    r.text(p, "GHRemarks", 50);
    r.flag(p, "GHCrEntry");
    bool post = false;
    r.flag("post", &post);
    // The currency and carat checks run only once the range checks have passed, so the error
    // reported is the first one found.
    if (r.ok())
        r.currency("GHCur", p.GHCur);
    if (r.ok())
        r.carat("Carat", p.Carat);
    if (!r.ok())
        return fail(r.error());
    // An existing piece that is to be posted is posted straight from the edited record. Otherwise
    // the piece is stored first, as a modification when it existed. A new piece with post is then
    // read back by p.Seq and posted against itself, and p takes that stored copy so the printout
    // shows the posted state.
    const int rc = runWithAnswers(books, doc, [&] {
        if (post && seq != 0)
            return PostWorkshopPiece(books, p, loaded);
        if (!StoreWorkshopPiece(books, p, seq != 0, loaded))
            return false;
        if (!post)
            return true;
        TProdRec stored;
        return ReadProduct(books, &stored, p.Seq) && PostWorkshopPiece(books, stored, stored) && (p = stored, true);
    });
    if (rc != 0)
        return rc;
    // "modified" or "added" follows from whether the code matched a product before the save.
    printSaved("make", seq != 0 ? QStringLiteral("modified") : QStringLiteral("added"), p,
               {QStringLiteral("Seq"), QStringLiteral("Code"), QStringLiteral("GHEntry"), QStringLiteral("UndCons"),
                QStringLiteral("GHPosted"), QStringLiteral("Handcraft")});
    return 0;
}

int postStonesOut(Books &books, const QJsonObject &doc)
{
    static const QStringList known = {
        QStringLiteral("document"),       QStringLiteral("answers"),     QStringLiteral("post"),
        QStringLiteral("Code"),           QStringLiteral("SetterSeq"),   QStringLiteral("SetGemsDate"),
        QStringLiteral("SetGemsRemarks"), QStringLiteral("SetGemsCur"),  QStringLiteral("SetGemsRate"),
        QStringLiteral("SetGemsStore"),   QStringLiteral("BrokenDiams"), QStringLiteral("stones")};
    WorkshopFields r(books, doc, QString());
    r.onlyKnown(known);
    QString code;
    r.text("Code", &code, 25);
    if (!r.ok())
        return fail(r.error());
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    TProdRec p;
    // Stones can be sent out only for an existing product, named by its code.
    if (code.isEmpty() || !c.open() || !c.findKey({code}) || !ReadProduct(books, &p, c.asInt(QStringLiteral("Seq"))))
        return fail(QStringLiteral("Code names no product: none has the code %1").arg(code));
    StonesOutHeader h;
    h.ProdSeq = p.Seq;
    h.SetterSeq = p.SetterSeq;
    // The header starts from the product's stored values. A stored date of 0 becomes today, and
    // the document's members then override any of these.
    h.SetGemsDate = p.SetGemsDate != 0 ? p.SetGemsDate : toDateTimeDouble(books.today());
    h.SetGemsRemarks = p.SetGemsRemarks;
    h.SetGemsCur = p.SetGemsCur;
    h.SetGemsRate = p.SetGemsRate;
    h.SetGemsStore = p.SetGemsStore;
    h.BrokenDiams = p.BrokenDiams;
    r.account("SetterSeq", &h.SetterSeq);
    r.day("SetGemsDate", &h.SetGemsDate);
    r.text("SetGemsRemarks", &h.SetGemsRemarks, 50);
    r.whole("SetGemsCur", &h.SetGemsCur, 0, ConstantsBlock::kCurrencyCount - 1);
    r.number("SetGemsRate", &h.SetGemsRate);
    r.whole("SetGemsStore", &h.SetGemsStore, 0, r.stores());
    r.item("BrokenDiams", 1, &h.BrokenDiams);
    bool post = false;
    r.flag("post", &post);
    if (r.ok())
        r.currency("SetGemsCur", h.SetGemsCur);
    if (!r.ok())
        return fail(r.error());

    // The stored stone lines are kept when stones is absent or null; a list replaces every line,
    // and an empty list clears them.
    QVector<TProdDmdRec> lines = p.Stones;
    const QJsonValue stones = doc.value(QStringLiteral("stones"));
    if (!stones.isUndefined() && !stones.isNull()) {
        if (!stones.isArray())
            return fail(QStringLiteral("stones must be a list of stone lines"));
        const QJsonArray list = stones.toArray();
        if (list.size() > kMaxProductStones)
            return fail(QStringLiteral("stones holds at most %1 lines").arg(kMaxProductStones));
        lines.clear();
        static const QStringList lineMembers = {
            QStringLiteral("DiamSeq"),  QStringLiteral("OldQty"),       QStringLiteral("OldWeight"),
            QStringLiteral("Price"),    QStringLiteral("BrokQty"),      QStringLiteral("BrokWeight"),
            QStringLiteral("BrokenQty"), QStringLiteral("BrokenWeight"), QStringLiteral("SetPrice"),
            QStringLiteral("Setter"),   QStringLiteral("BrokenItem")};
        for (int i = 0; i < list.size(); ++i) {
            if (!list[i].isObject())
                return fail(QStringLiteral("stones[%1] must be an object").arg(i));
            const QJsonObject o = list[i].toObject();
            WorkshopFields lr(books, o, QStringLiteral("stones[%1]: ").arg(i));
            lr.onlyKnown(lineMembers, keptMembers(bindingOf<TProdDmdRec>().names(), lineMembers));
            // DiamSeq is required on each line, because the line names its item by it.
            if (!lr.has("DiamSeq"))
                return fail(QStringLiteral("stones[%1]: DiamSeq is missing: a line names its item").arg(i));
            TProdDmdRec l;
            l.Calc = true;
            lr.item(l, "DiamSeq", 1);
            lr.whole(l, "OldQty", 0, 10000000);
            lr.number(l, "OldWeight");
            lr.number(l, "Price");
            lr.whole(l, "BrokQty", 0, 10000000);
            lr.number(l, "BrokWeight");
            lr.whole(l, "BrokenQty", 0, 10000000);
            lr.number(l, "BrokenWeight");
            lr.number(l, "SetPrice");
            lr.account(l, "Setter");
            lr.item(l, "BrokenItem", 1);
            if (!lr.ok())
                return fail(lr.error());
            // Without a Price, the line takes the item's price when the item can be read;
            // otherwise it keeps the line's default price.
            if (!lr.has("Price")) {
                TDiamondRec item;
                if (ReadDiamond(books, l.DiamSeq, &item))
                    l.Price = item.Price;
            }
            // When BrokWeight is given, DeriveStoneLine computes the line from it; otherwise
            // FillReturnWeight fills it in from the books.
            if (lr.has("BrokWeight"))
                DeriveStoneLine(l);
            else
                FillReturnWeight(books, l);
            lines << l;
        }
    }
    const int rc = runWithAnswers(books, doc, [&] { return SaveStonesOut(books, h, lines, post); });
    if (rc != 0)
        return rc;
    // The product is read back after the save, so the printed totals and entry are the stored
    // ones.
    TProdRec saved;
    ReadProduct(books, &saved, p.Seq);
    printSaved("stones-out", post ? QStringLiteral("posted") : QStringLiteral("saved"), saved,
               {QStringLiteral("Seq"), QStringLiteral("Code"), QStringLiteral("SetGemsEntry"),
                QStringLiteral("Settings"), QStringLiteral("DiamTotal"), QStringLiteral("UndCons")});
    return 0;
}

int postChange(Books &books, const QJsonObject &doc)
{
    static const QStringList given = {
        QStringLiteral("AType"),   QStringLiteral("Num"),      QStringLiteral("Date"),     QStringLiteral("BefChange"),
        QStringLiteral("AftChange"), QStringLiteral("Wage"),   QStringLiteral("ItemSeq"),  QStringLiteral("AccSeq"),
        QStringLiteral("Cur"),     QStringLiteral("Rate"),     QStringLiteral("Cust"),     QStringLiteral("CustWage"),
        QStringLiteral("Carat"),   QStringLiteral("GoldSeq"),  QStringLiteral("ProdRate"), QStringLiteral("Remarks"),
        QStringLiteral("Store")};
    QStringList known = given;
    known << QStringLiteral("document") << QStringLiteral("answers");
    WorkshopFields r(books, doc, QString());
    r.onlyKnown(known, keptMembers(bindingOf<TSChRec>().names(), given));
    // AType is required because both the record lookup and NewWorkshopRecord need it.
    if (!r.has("AType"))
        return fail(QStringLiteral("AType is missing: 0 Change Size, 1 Polish, 2 Expense, 3 Repair, 4 Priantage"));
    TSChRec rec;
    r.whole(rec, "AType", 0, kWorkshopOperationCount - 1);
    r.whole(rec, "Num", 1, kMax);
    if (!r.ok())
        return fail(r.error());
    // A record is looked up only when Num is given, by AType and Num together. For example, AType
    // 1 with Num 7 modifies the stored Polish number 7 if there is one; without Num a new record
    // is always made.
    const int stored = r.has("Num") ? FindWorkshopRecord(books, rec.AType, rec.Num) : 0;
    if (stored != 0) {
        ReadWorkshopRecord(books, stored, &rec);
    } else {
        // The given Num is saved before NewWorkshopRecord overwrites the record, so it replaces
        // the new record's own number, which is kept only when no Num was given.
        const int num = rec.Num;
        rec = NewWorkshopRecord(books, rec.AType);
        if (r.has("Num"))
            rec.Num = num;
    }
    r.day(rec, "Date");
    r.number(rec, "BefChange");
    r.number(rec, "AftChange");
    r.number(rec, "Wage");
    r.product(rec, "ItemSeq");
    r.account(rec, "AccSeq");
    r.whole(rec, "Cur", 0, ConstantsBlock::kCurrencyCount - 1);
    r.number(rec, "Rate");
    r.account(rec, "Cust");
    r.number(rec, "CustWage");
    r.whole(rec, "Carat", 0, ConstantsBlock::kCaratCount - 1);
    r.item(rec, "GoldSeq", 0);
    r.number(rec, "ProdRate");
    r.text(rec, "Remarks", 50);
    r.whole("Store", &rec.Store, 0, r.stores());
    if (r.ok())
        r.currency("Cur", rec.Cur);
    if (!r.ok())
        return fail(r.error());
    // The second argument tells the save whether it is modifying a stored record or adding one.
    const int rc = runWithAnswers(books, doc, [&] { return SaveWorkshopRecord(books, rec, stored != 0); });
    if (rc != 0)
        return rc;
    printSaved("change", stored != 0 ? QStringLiteral("modified") : QStringLiteral("added"), rec,
               {QStringLiteral("Seq"), QStringLiteral("AType"), QStringLiteral("Num"), QStringLiteral("Entry")});
    return 0;
}

int postMerge(Books &books, const QJsonObject &doc)
{
    static const QStringList given = {
        QStringLiteral("Num"),  QStringLiteral("Kind"),      QStringLiteral("Date"),        QStringLiteral("Cur"),
        QStringLiteral("Rate"), QStringLiteral("Source"),    QStringLiteral("SrcWeight"),   QStringLiteral("Destination"),
        QStringLiteral("Wage"), QStringLiteral("WorkerCode"), QStringLiteral("Remarks"), QStringLiteral("Store")};
    QStringList known = given;
    known << QStringLiteral("document") << QStringLiteral("answers");
    WorkshopFields r(books, doc, QString());
    r.onlyKnown(known, keptMembers(bindingOf<TMrgeRec>().names(), given));
    TMrgeRec rec;
    r.whole(rec, "Num", 1, kMax);
    if (!r.ok())
        return fail(r.error());
    // As with change, only a given Num can find a stored merge; without it the merge is always
    // new.
    const int stored = r.has("Num") ? FindMerge(books, rec.Num) : 0;
    if (stored != 0) {
        ReadMerge(books, stored, &rec);
    } else {
        const int num = rec.Num;
        rec = NewMergeRecord(books);
        if (r.has("Num"))
            rec.Num = num;
    }
    r.whole(rec, "Kind", 0, 1);
    r.day(rec, "Date");
    r.whole(rec, "Cur", 0, ConstantsBlock::kCurrencyCount - 1);
    r.number(rec, "Rate");
    r.item(rec, "Source", 0);
    r.number(rec, "SrcWeight");
    // Destination may name a product either by code or by Seq, through product().
    r.product(rec, "Destination");
    r.number(rec, "Wage");
    r.account(rec, "WorkerCode");
    r.text(rec, "Remarks", 50);
    r.whole("Store", &rec.Store, 0, r.stores());
    if (r.ok())
        r.currency("Cur", rec.Cur);
    if (!r.ok())
        return fail(r.error());
    const int rc = runWithAnswers(books, doc, [&] { return SaveMerge(books, rec, stored != 0); });
    if (rc != 0)
        return rc;
    printSaved("merge", stored != 0 ? QStringLiteral("modified") : QStringLiteral("added"), rec,
               {QStringLiteral("Seq"), QStringLiteral("Num"), QStringLiteral("Entry"), QStringLiteral("NewWeight")});
    return 0;
}

} // namespace

bool isWorkshopDocument(const QString &document)
{
    // These names match the document names postWorkshopDocument dispatches on.
    return document == QLatin1String("make") || document == QLatin1String("stones-out")
        || document == QLatin1String("change") || document == QLatin1String("merge");
}

int postWorkshopDocument(Books &books, const QJsonObject &doc)
{
    const QString document = doc.value(QStringLiteral("document")).toString();
    if (document == QLatin1String("make"))
        return postMake(books, doc);
    if (document == QLatin1String("stones-out"))
        return postStonesOut(books, doc);
    if (document == QLatin1String("change"))
        return postChange(books, doc);
    // Any document that matches none of the first three, not only "merge", reaches postMerge, so
    // callers check isWorkshopDocument first.
    return postMerge(books, doc);
}

bool isWorkshopDeletion(const QString &what)
{
    // "stones-out" has no delete here.
    return what == QLatin1String("make") || what == QLatin1String("change") || what == QLatin1String("merge");
}

int deleteWorkshopDocument(Books &books, const QString &what, const QString &id)
{
    bool number = false;
    // A numeric id is taken as a Seq. For make only, a non-numeric id is looked up as a product
    // code. For example, "12" means Seq 12, while "R-5" means the product whose code is R-5.
    int seq = id.toInt(&number);
    if (what == QLatin1String("make") && !number) {
        Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
        seq = c.open() && c.findKey({id}) ? c.asInt(QStringLiteral("Seq")) : 0;
        number = seq != 0;
    }
    // An unknown code, a non-numeric id for change or merge, and a Seq of 0 or less are all
    // refused.
    if (!number || seq <= 0)
        return fail(QStringLiteral("No %1 document is %2").arg(what, id));
    // The command line is the administrator's tool: its deletes are confirmed.
    QJsonObject doc{{QStringLiteral("answers"), QJsonArray{QStringLiteral("yes")}}};
    if (what == QLatin1String("make")) {
        // The product is read before the deletion so that its Seq and Code can still be printed
        // afterwards.
        TProdRec p;
        if (!ReadProduct(books, &p, seq))
            return fail(QStringLiteral("There is no product with the Seq %1").arg(seq));
        // Only the make deletion runs through runWithAnswers with the "yes" answer; change and
        // merge call their delete functions directly with false.
        if (runWithAnswers(books, doc, [&] { return DeleteWorkshopPiece(books, seq); }) != 0)
            return 1;
        printSaved("make", QStringLiteral("deleted"), p, {QStringLiteral("Seq"), QStringLiteral("Code")});
        return 0;
    }
    if (what == QLatin1String("change")) {
        TSChRec r;
        if (!ReadWorkshopRecord(books, seq, &r))
            return fail(QStringLiteral("There is no workshop record with the Seq %1").arg(seq));
        if (!DeleteWorkshopRecord(books, seq, false))
            return 1;
        printSaved("change", QStringLiteral("deleted"), r,
                   {QStringLiteral("Seq"), QStringLiteral("AType"), QStringLiteral("Num")});
        return 0;
    }
    TMrgeRec m;
    if (!ReadMerge(books, seq, &m))
        return fail(QStringLiteral("There is no merge with the Seq %1").arg(seq));
    if (!DeleteMerge(books, seq, false))
        return 1;
    printSaved("merge", QStringLiteral("deleted"), m, {QStringLiteral("Seq"), QStringLiteral("Num")});
    return 0;
}

} // namespace orv::cli
