/*
 * Supplies the gold card's and the metal card's fixed lists as Latin-1 texts, where a text's
 * position is the value stored. It reads the shape and product class tables into choices named in
 * the interface's language. It also builds the record New starts from, compares shown against
 * stored fields for the change check, and converts the last purchase price to the main currency.
 * Every list is built fresh on each call, and nothing is kept between calls.
 */
#include "StockCardRules.h"

#include "posting/Numbers.h"
#include "shell/Books.h"
#include "store/ConstantTables.h"

namespace orv {

namespace {

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromLatin1(s);
    return out;
}

// Returns an empty list when the books are closed or the table cannot be read, and the read error
// is only logged, so the card then offers no choices. Each choice keeps its row's seq, which the
// combo boxes store as item data.
QVector<NamedChoice> namedChoices(Books &books, const QString &table)
{
    QVector<NamedChoice> out;
    if (!books.isOpen())
        return out;
    TableRows rows;
    QString err;
    if (!ReadTableRows(books.db(), table, {QStringLiteral("EName"), QStringLiteral("AName")}, &rows, &err)) {
        qWarning("Cannot read %s: %s", qPrintable(table), qPrintable(err));
        return out;
    }
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QString english = rows.rows[i].value(0).toString();
        const QString arabic = rows.rows[i].value(1).toString();
        // The other language stands in for an empty name: under the Arabic interface, a row with
        // EName "Oval" and an empty AName is listed as "Oval".
        QString name = books.arabic() ? arabic : english;
        if (name.isEmpty())
            name = books.arabic() ? english : arabic;
        out << NamedChoice{rows.seqs[i], name};
    }
    return out;
}

} // namespace

QStringList goldKindNames() { return texts({"Stock Item", "Product Item"}); }

QStringList goldWageTypeNames() { return texts({"Per gram", "Per unit"}); }

QStringList itemClassNames()
{
    return texts({"Diamond", "GemStone", "Solitaire", "Pearl", "Platinum", "Sterling Silver"});
}

QStringList itemShapeNames()
{
    return texts({"", "Round", "Princess", "Baguette", "Emerald", "Asscher", "Marquise", "Oval", "Radiant", "Pear",
                  "Heart", "Cushion", "Brilliant", "Solitaire", "Trilliant", "Curved Trilliant", "Tapered Baguette",
                  "Fancy"});
}

QStringList clarityNames()
{
    return texts({"", "FL", "IF", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", "P1", "P2", "P3"});
}

QStringList colourNames()
{
    return texts({"", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N-O", "P-R", "S-Z", "Fancy"});
}

QStringList polishGradeNames() { return texts({"Poor", "Fair", "Good", "Very Good", "Ideal"}); }

QStringList certificateLabNames() { return texts({"", "AGS", "HRD", "EGL", "IGI", "GIA"}); }

QVector<NamedChoice> ShapeChoices(Books &books) { return namedChoices(books, QStringLiteral("FileDiamShape")); }

QVector<NamedChoice> ProductClassChoices(Books &books)
{
    return namedChoices(books, QStringLiteral("FileProdClass"));
}

TGoldRec NewGoldCardRecord(Books &books)
{
    TGoldRec g;
    g.CostCur = books.settings().ProdCostCur;
    // Karat 0 and the per-gram wage type are the first entries of their lists.
    g.Karat = 0;
    g.WageType = int(GoldWageType::PerGram);
    return g;
}

bool GoldCardChanged(const TGoldRec &a, const TGoldRec &b)
{
    // Only these eleven fields count: a record that differs in any other field alone is reported
    // as unchanged.
    return a.Code != b.Code || a.aType != b.aType || a.WageType != b.WageType || a.Supplier != b.Supplier
           || a.Karat != b.Karat || a.Name != b.Name || a.Name2 != b.Name2 || a.Remarks != b.Remarks
           || a.GramSaleWage != b.GramSaleWage || a.CostCur != b.CostCur || a.Inactive != b.Inactive;
}

bool ItemCardChanged(const TDiamondRec &a, const TDiamondRec &b)
{
    return a.Code != b.Code || a.Price != b.Price || a.Name != b.Name || a.Name2 != b.Name2 || a.Type != b.Type
           || a.Remarks != b.Remarks || a.Inactive != b.Inactive;
}

double LocalLastPurchasePrice(Books &books, const TDiamondRec &rec)
{
    // The price is multiplied by the rate of its own currency on today's date; for example, 100 at
    // a rate of 3.75 gives 375.
    return rec.LastPurchasePrice * RateAtDate(books, rec.Cur, books.today());
}

} // namespace orv
