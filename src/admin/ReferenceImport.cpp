/*
 * Reads a file of product code and reference pairs into memory, checking every line, and only then
 * changes the products. readLines fills a list of usable lines and the report's skip messages.
 * ImportReferences walks that list against the FilePrd code index inside one posting unit. Each
 * changed reference is posted together with an audit row, so a failed write aborts the unit and a
 * stop cancels it, and nothing from the file stays written. The report gathers counts and
 * unmatched codes as it goes.
 */
#include "ReferenceImport.h"

#include "posting/Posting.h"
#include "shell/AuditTrail.h"
#include "shell/Books.h"
#include "store/Cursor.h"
#include "store/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace orv {

namespace {

// Sizes of the product's reference and code fields. A longer value skips its line with a message
// rather than being cut.
constexpr int kRefSize = 50; // FilePrd.Ref
constexpr int kCodeSize = 25; // FilePrd.Code
// Files above 64 MiB are refused from their size, before anything is read into memory.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

struct RefLine {
    int line = 0;
    QString code;
    QString ref;
};

bool readLines(Books &books, const QString &file, QVector<RefLine> *out, ReferenceImportReport *report)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        books.prompt().error(books.tr(QStringLiteral("Cannot read the file %1")).arg(QDir::toNativeSeparators(file))
                             + QLatin1Char('\n') + f.errorString());
        return false;
    }
    if (f.size() > kLargestFile) {
        books.prompt().error(books.tr(QStringLiteral("The file %1 is too large")).arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // The whole file is decoded at once. Any invalid UTF-8 byte sets hasError, and then the file
    // is refused rather than partly used.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(f.readAll());
    if (utf8.hasError()) {
        books.prompt().error(
            books.tr(QStringLiteral("The file %1 is not UTF-8 text")).arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // Lines are split on LF alone. A CR left at a line end by CRLF files is chopped below, and a
    // byte order mark is stripped from the first line only. Line numbers in messages are 1-based
    // file lines that count blank lines too.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        ++report->lines;
        // Only the text before the first tab and the text between the first and second tab are
        // used, and any further fields are ignored. Both parts are trimmed, so padding spaces
        // around a code or reference are dropped.
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            report->messages << QStringLiteral("line %1: no tab after the code").arg(i + 1);
            continue;
        }
        RefLine r;
        r.line = i + 1;
        r.code = line.left(tab).trimmed();
        const int end = line.indexOf(QLatin1Char('\t'), tab + 1);
        r.ref = (end < 0 ? line.mid(tab + 1) : line.mid(tab + 1, end - tab - 1)).trimmed();
        if (r.code.isEmpty() || r.code.size() > kCodeSize) {
            report->messages << QStringLiteral("line %1: \"%2\" is not a product code").arg(r.line).arg(r.code);
            continue;
        }
        // An empty reference passes these checks and later replaces the product's reference with
        // an empty one.
        if (r.ref.size() > kRefSize) {
            report->messages << QStringLiteral("line %1: the reference of %2 is longer than %3 characters")
                                    .arg(r.line)
                                    .arg(r.code)
                                    .arg(kRefSize);
            continue;
        }
        out->append(r);
    }
    return true;
}

} // namespace

QString ReferenceImportReport::summary() const
{
    // Example: 12 set, 1 unchanged, 2 not found and 3 skipped lines give "12 references set, 1
    // unchanged, 2 codes not found, 3 lines skipped". The last part appears only when some line
    // was skipped.
    QString s = QStringLiteral("%1 references set, %2 unchanged, %3 codes not found").arg(set).arg(unchanged).arg(notFound.size());
    if (!messages.isEmpty())
        s += QStringLiteral(", %1 lines skipped").arg(messages.size());
    return s;
}

QString referenceFilePath(Books &books)
{
    return QDir(books.dataPath()).filePath(QStringLiteral("ref.txt"));
}

bool ImportReferences(Books &books, const QString &file, const std::function<bool(const QString &)> &progress,
                      ReferenceImportReport *report)
{
    *report = ReferenceImportReport();
    QVector<RefLine> lines;
    // A read failure has already shown its message, and no transaction has been begun.
    if (!readLines(books, file, &lines, report))
        return false;

    PostingUnit unit(books);
    if (unit.begin() != SaveStart::Started)
        return false;
    Cursor prd(books.db(), QStringLiteral("FilePrd"), QStringLiteral("CodeIdx"));
    if (!prd.open()) {
        unit.abort();
        return false;
    }
    const QString refField = QStringLiteral("Ref");
    // progress is asked at i = 0, 500, 1000 and so on, with the share done so far. For example, at
    // i = 500 of 1200 lines it shows "Product : 41%", because 500·100/1200 is truncated.
    for (int i = 0; i < lines.size(); ++i) {
        if (progress && i % 500 == 0
            && !progress(books.tr(QStringLiteral("Product : ")) + QString::number(i * 100 / lines.size())
                         + QStringLiteral("%"))) {
            // The set and unchanged counts are zeroed because the cancelled unit keeps none of the
            // changes.
            report->stopped = true;
            report->set = report->unchanged = 0;
            unit.cancel();
            return false;
        }
        const RefLine &r = lines[i];
        // A code that appears twice in the file is looked up again, and its later line is compared
        // with what the earlier line set.
        if (!prd.findKey({false, r.code})) {
            report->notFound << r.code;
            continue;
        }
        const QString before = prd.asString(refField);
        if (before == r.ref) {
            ++report->unchanged;
            continue;
        }
        AuditSummary s;
        s.change(refField, before, r.ref);
        // The edit, the new value, the post and the audit row succeed or fail together. Any one
        // failing aborts the whole unit, undoing the products already set.
        if (!prd.edit() || !prd.setValue(refField, r.ref) || !prd.post()
            || !AppendAudit(unit.books(), {AuditAction::Modify, QLatin1String(audit::kProduct), r.code, s.text()})) {
            unit.abort();
            return false;
        }
        ++report->set;
    }
    return unit.commit();
}

} // namespace orv
