#include "ProductCodes.h"

#include "shell/Books.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <QSet>

namespace orv {

namespace {

const QString kCode = QStringLiteral("Code");
const QString kBarCode = QStringLiteral("BarCode");
constexpr int kCodeWidth = 25; // FilePrd.Code

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits after the prefix when the code is the prefix and digits only.
QString numberAfter(const QString &code, const QString &prefix)
{
    if (!code.startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    const QString tail = code.mid(prefix.size());
    return allDigits(tail) ? tail : QString();
}

// One more, in the same width unless every digit is a nine.
QString plusOne(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

QStringView withoutLeadingZeros(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

// Orders digit strings by value, the narrower first among equal values.
bool below(const QString &a, const QString &b)
{
    const QStringView va = withoutLeadingZeros(a), vb = withoutLeadingZeros(b);
    if (va.size() != vb.size())
        return va.size() < vb.size();
    if (const int cmp = va.compare(vb); cmp != 0)
        return cmp < 0;
    return a.size() < b.size();
}

} // namespace

QChar ProductKindLetter(int kind)
{
    static const char letters[] = "DGWTP";
    return kind >= 0 && kind < 5 ? QLatin1Char(letters[kind]) : QChar();
}

QString ProductCodePrefix(Books &books, int kind, int classSeq)
{
    const QChar letter = ProductKindLetter(kind);
    if (letter.isNull())
        return QString();
    QString prefix(letter);
    if (classSeq > 0 && books.isOpen()) {
        Cursor c(books.db(), QStringLiteral("FileProdClass"));
        if (c.open() && c.findKey({classSeq}))
            prefix += c.asString(QStringLiteral("Prefix")).trimmed().toUpper();
    }
    return prefix;
}

QString NextProductCode(Books &books, const QString &typed)
{
    const QString prefix = typed.trimmed();
    if (!books.isOpen() || prefix.size() >= kCodeWidth)
        return QString();
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeFileIdx"));
    if (!c.open())
        return QString();
    // On both backends digits sort before letters and a stored code is at
    // most kCodeWidth long, so every code of prefix and digits lies between
    // these two, and the range holds no code of another prefix but those
    // with digits after the prefix and something else later (DR12A).
    const QString low = prefix + QLatin1Char('0');
    const QString high = prefix + QString(kCodeWidth - prefix.size(), QLatin1Char('9'));
    c.setRange({low}, {high});
    QString number;
    for (bool on = c.last(); on && number.isEmpty(); on = c.prior())
        number = numberAfter(c.asString(kCode), prefix);
    if (!c.lastError().isEmpty())
        return QString();

    QString next;
    if (number.isEmpty()) {
        next = QStringLiteral("0001");
    } else if (number.count(QLatin1Char('9')) < number.size()) {
        // The greatest in index order; its successor in the same width sorts
        // after it, so no code holds it.
        next = plusOne(number);
    } else {
        // All nines: a wider number sorts before it (DR100 < DR99), so the
        // greatest one is found by value over the prefix's numbers.
        for (bool on = c.first(); on && !c.eof(); on = c.next()) {
            const QString n = numberAfter(c.asString(kCode), prefix);
            if (!n.isEmpty() && below(number, n))
                number = n;
        }
        if (!c.lastError().isEmpty())
            return QString();
        next = plusOne(number);
    }
    if (prefix.size() + next.size() > kCodeWidth)
        return QString();
    return prefix + next;
}

bool AutoProductCode(Books &books, int kind, int classSeq, int loadedSeq, const QString &typedCode, QString *code)
{
    if (loadedSeq > 0 && !typedCode.trimmed().isEmpty()) {
        books.prompt().error(books.tr(QStringLiteral("Product code should be empty.")));
        return false;
    }
    const QString prefix = ProductCodePrefix(books, kind, classSeq);
    if (prefix.isEmpty())
        return false;
    const QString next = NextProductCode(books, prefix);
    if (next.isEmpty())
        return false;
    *code = next;
    return true;
}

QString NextBarcode(Books &books, const QDate &date)
{
    if (!date.isValid() || !books.isOpen())
        return QString();
    const QString day = QString::number(qAbs(date.year()) % 10) + date.toString(QStringLiteral("MMdd"));
    Cursor c(books.db(), QStringLiteral("FilePrd"), QStringLiteral("BarCodeIdx"));
    if (!c.open())
        return QString();
    // One read of the day's barcodes; longer ones in the range are not ours.
    QSet<int> used;
    for (bool on = c.setRange({day + QStringLiteral("01")}, {day + QStringLiteral("99")}); on && !c.eof(); on = c.next()) {
        const QString b = c.asString(kBarCode).trimmed();
        if (b.size() == day.size() + 2 && b.startsWith(day) && allDigits(QStringView(b).mid(day.size())))
            used.insert(QStringView(b).mid(day.size()).toInt());
    }
    if (!c.lastError().isEmpty())
        return QString();
    for (int n = 1; n <= 99; ++n)
        if (!used.contains(n))
            return day + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return day + QStringLiteral("100");
}

} // namespace orv
