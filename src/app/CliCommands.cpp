/*
 * Dispatches the command-line program: run takes the command from the second argument, lets logIn
 * check the user and take its own options, and hands the remaining arguments to the matching
 * command function, whose return value is the exit code. The commands kept here open a data
 * folder's store without upgrading it, list its tables with row counts, dump a table's rows as
 * JSON or CSV with packed fields decoded, and print or change the settings. A settings change runs
 * in one transaction with its audit row, and a failure at any step rolls both back. Argument
 * mistakes exit with code 2.
 */
#include "CliCommands.h"
#include "CliAdmin.h"
#include "CliAudit.h"
#include "CliBackup.h"
#include "CliExchange.h"
#include "CliReport.h"
#include "CliCount.h"
#include "CliIo.h"
#include "CliLabel.h"
#include "CliLogin.h"

#include "CliPost.h"
#include "CliProducts.h"
#include "CliUser.h"
#include "admin/Audit.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/DataFolder.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace orv::cli {

namespace {

// Printed by help to standard output with exit 0, and after an argument mistake with exit 2.
const char *const kUsage =
    "usage: orvanel-cli COMMAND ...\n"
    "  init FOLDER [--samples]              create, or open and upgrade, a data folder\n"
    "  tables FOLDER                        each table and its row count\n"
    "  dump FOLDER TABLE [--format json|csv]  every field of every row\n"
    "  settings FOLDER [FILE.json]          print the settings, or change and save them\n"
    "  user FOLDER NAME --password-stdin [--all-rights]\n"
    "                                       create a user or reset a password (next line of stdin)\n"
    "  post FOLDER FILE.json|-              save an \"account\" or \"entry\" document (- reads standard input)\n"
    "  delete FOLDER entry N [--yes]        delete an entry (the opening entry 1 only with --yes)\n"
    "  delete FOLDER account CODE           delete an account that nothing refers to\n"
    "  generate FOLDER --accounts N --entries M [--seed S]  synthetic books through the posting code\n"
    "  report FOLDER statement --account CODE --out FILE.pdf|.xlsx|.csv [--from D] [--to D] [--detailed] [--lang ar]\n"
    "                                       the statement of an account, rendered to a file\n"
    "  report FOLDER trial-balance [--account CODE] [--level N] --out FILE\n"
    "  report FOLDER daily --date D --out FILE  |  entries --from D --to D --out FILE\n"
    "  report FOLDER payments --from D --to D --out FILE  |  accounts --out FILE\n"
    "  report FOLDER invoice --kind K --num N --out FILE.pdf|.xlsx|.csv [--presentation] [--lang ar]\n"
    "  report FOLDER invoices --from D --to D [--by number] --out FILE  the invoice list\n"
    "  report FOLDER certificate --kind K --num N --out FILE.pdf  certificates of an invoice's pieces\n"
    "  report FOLDER labels --kind K --num N --template FILE.svg [--start N] --out FILE.pdf  price labels of its items\n"
    "  report FOLDER final-accounts|stock|inventory|gold-inventory|gold-list|items-list|product-sales|gold-sales|\n"
    "         customer-products|gold-buy [criteria] --out FILE  the final accounts, stock, inventory and sales reports\n"
    "  count FOLDER --start|--scan CODE...|--check CODE|--report FILE  a stock count, on the window's files\n"
    "  code FOLDER --kind 0..4 [--class SEQ|NAME]  the code \"Auto Code\" gives a new product of that kind and class\n"
    "  barcode FOLDER [--date YYYY-MM-DD]   the next free product barcode of a day (today when not given)\n"
    "  label FOLDER CODE --template FILE.svg --out FILE.pdf|.png [--copies N]\n"
    "                                       a product's price label from an SVG template\n"
    "  audit FOLDER --verify                check the audit trail's chain (exit 3 when it was tampered with)\n"
    "  audit FOLDER --out FILE.csv|.xlsx|.pdf [--from D] [--to D] [--by NAME] [--document KIND]\n"
    "                                       the audit trail, filtered, rendered to a file\n"
    "  backup FOLDER --out FILE.zip [--password-stdin]\n"
    "                                       a consistent archive of every table but the pictures\n"
    "  restore FOLDER FILE.zip --yes [--password-stdin]\n"
    "                                       put an archive's tables back (the folder's state is kept first\n"
    "                                       in beforereYYYYMMDD.zip); the password is the next line of stdin\n"
    "  check FOLDER [--repair] [--only chart|diamond|gold|product|account] [--yes]\n"
    "  check FOLDER --ref FILE\n"
    "                                       rebuild the stored balances from the documents: one line per\n"
    "                                       difference, then a summary (exit 3 when differences remain)\n"
    "  close-year FOLDER --to NEWFOLDER [--schema NAME]\n"
    "                                       new books from the closing balances and stock; the folder is\n"
    "                                       then closed up to today\n"
    "  export FOLDER --kind K --num N --out FILE.zip\n"
    "                                       one invoice with its cards, products and accounts\n"
    "  import FOLDER FILE.zip [--kind K|original] [--account CODE] [--cur N]\n"
    "                                       an exported invoice as a new one here, missing cards made by code\n"
    "A folder that has users needs --user NAME with any command; the password is the first line of\n"
    "standard input (before the new password of user, or the document read by -), or the first line\n"
    "of the file named by ORVANEL_PASSWORD_FILE.\n";


QString programFolder()
{
    // The folder of the running executable, given to DataFolder at init; applicationDirPath needs
    // the QCoreApplication to exist.
    return QCoreApplication::applicationDirPath();
}

// Opens the store of an existing data folder without creating or upgrading
// anything: for commands that only read.
bool openExisting(const QString &folder, Database &db, QString *error)
{
    // A path that does not exist, or names a file, is refused before any connection is tried.
    const QFileInfo fi(folder);
    if (!fi.isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    ConnectionInfo info;
    if (!ConnectionInfo::forFolder(folder, &info, error))
        return false;
    // Opened read-only, so tables and dump cannot change the folder.
    return db.open(info, OpenMode::ReadOnly, error);
}

void printTables(Database &db)
{
    // One line per table, name and row count separated by a tab, so the output splits by column.
    for (const QString &t : db.tables())
        out() << t << '\t' << db.rowCount(t) << '\n';
    out().flush();
}

int cmdInit(const QStringList &args)
{
    // Accepts FOLDER alone or FOLDER --samples, with the flag in second place.
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != QLatin1String("--samples")))
        return fail(QString::fromLatin1(kUsage), 2);
    const QString folder = args[0];
    // mkpath also creates missing parent folders; a path that already exists is left as it is and
    // handed to DataFolder.
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    ConsolePrompt prompt;
    // Presets the answer to the sample chart question: yes only when --samples was given.
    prompt.setAnswer(QStringLiteral("Do you want to get sample chart of account ?"), args.size() == 2);
    DataFolder df(prompt);
    DataFolder::Options options;
    options.programFolder = programFolder();
    QString error;
    if (!df.open(folder, options, &error))
        return fail(error);
    out() << "Opened " << QDir::toNativeSeparators(df.dataPath()) << '\n';
    printTables(df.db());
    return 0;
}

int cmdTables(const QStringList &args)
{
    if (args.size() != 1)
        return fail(QString::fromLatin1(kUsage), 2);
    Database db;
    QString error;
    if (!openExisting(args[0], db, &error))
        return fail(error);
    printTables(db);
    return 0;
}

// A stored 0 means no date and becomes null. A value that does not convert to a valid date-time is
// kept as the raw number. Midnight gives the date alone in YYYY-MM-DD form; any other time gives
// the full ISO form with milliseconds.
QJsonValue dateValue(double d)
{
    if (d == 0)
        return QJsonValue::Null;
    const QDateTime dt = fromDateTimeDouble(d);
    if (!dt.isValid())
        return d;
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    return dt.toString(Qt::ISODateWithMs);
}

QJsonArray numbers(const QVector<int> &v)
{
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

// One row as JSON: packed fields decoded, blobs in base64.
QJsonObject rowToJson(const Cursor &c)
{
    // Each case turns the cursor's current field into the JSON type of its declared FieldType;
    // byte arrays are checked by field name first, because several hold packed lists.
    const TableDef &def = c.def();
    QJsonObject o;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        const QVariant v = c.value(i);
        switch (f.type) {
        case FieldType::Boolean:
            o.insert(f.name, v.toBool());
            break;
        case FieldType::Byte:
        case FieldType::Int32:
        case FieldType::AutoInc:
            o.insert(f.name, v.toInt());
            break;
        case FieldType::Double:
            o.insert(f.name, v.toDouble());
            break;
        case FieldType::DateTime:
            o.insert(f.name, dateValue(v.toDouble()));
            break;
        case FieldType::ShortString:
        case FieldType::WideString:
            o.insert(f.name, v.toString());
            break;
        case FieldType::ByteArray: {
            const QByteArray b = v.toByteArray();
            if (f.name == QLatin1String("Subs")) {
                // Subs is decoded with the SubCount of the same row, so the count decides how many
                // numbers are read.
                o.insert(f.name, numbers(decodeSubs(b, c.asInt(QStringLiteral("SubCount")))));
            } else if (f.name == QLatin1String("Permissions")) {
                // Written as the indices of the granted rights, from 0 to kRights - 1, instead of
                // raw bytes.
                const Permissions p = Permissions::fromBytes(b);
                QVector<int> granted;
                for (int r = 0; r < Permissions::kRights; ++r)
                    if (p.has(r))
                        granted << r;
                o.insert(f.name, numbers(granted));
            } else if (def.name == QLatin1String("FilePack") && f.name == QLatin1String("Items")) {
                // Items and Qty of FilePack decode only as a pair, each needing the other column
                // of the row; each field then shows its own half.
                const PackList pack = PackList::decode(b, c.asBytes(QStringLiteral("Qty")));
                o.insert(f.name, numbers(pack.items));
            } else if (def.name == QLatin1String("FilePack") && f.name == QLatin1String("Qty")) {
                const PackList pack = PackList::decode(c.asBytes(QStringLiteral("Items")), b);
                o.insert(f.name, numbers(pack.qty));
            } else if (f.size == StoreArray::kBytes) {
                const StoreArray a = StoreArray::fromBytes(b);
                QJsonArray arr;
                for (int s = 0; s < StoreArray::kStores; ++s)
                    arr.append(a.at(s));
                o.insert(f.name, arr);
            } else {
                // Any other byte array falls back to base64, like the blobs below.
                o.insert(f.name, QString::fromLatin1(b.toBase64()));
            }
            break;
        }
        case FieldType::Blob:
        case FieldType::BlobGraphic:
            o.insert(f.name, QString::fromLatin1(v.toByteArray().toBase64()));
            break;
        }
    }
    return o;
}

// Null gives an empty cell. Doubles use 17 significant digits, enough for the text to read back as
// the same double. Arrays are written as compact JSON text.
QString csvCell(const QJsonValue &v)
{
    QString s;
    if (v.isNull())
        s = QString();
    else if (v.isBool())
        s = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (v.isDouble())
        s = QString::number(v.toDouble(), 'g', 17);
    else if (v.isArray())
        s = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    else
        s = v.toString();
    // A cell holding a comma, quote, CR or LF is wrapped in quotes with its quotes doubled, so the
    // text a"b is written as "a""b".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

int cmdDump(const QStringList &args)
{
    // --format and its value may stand anywhere; they are removed so what remains must be exactly
    // FOLDER TABLE.
    QStringList rest = args;
    QString format = QStringLiteral("json");
    const int fi = rest.indexOf(QStringLiteral("--format"));
    if (fi >= 0) {
        if (fi + 1 >= rest.size())
            return fail(QString::fromLatin1(kUsage), 2);
        format = rest[fi + 1];
        rest.remove(fi, 2);
    }
    if (rest.size() != 2 || (format != QLatin1String("json") && format != QLatin1String("csv")))
        return fail(QString::fromLatin1(kUsage), 2);
    Database db;
    QString error;
    if (!openExisting(rest[0], db, &error))
        return fail(error);
    TableDef def;
    const QStringList tables = db.tables();
    QString table;
    // Table names match without regard to case, and the cursor gets the name as stored.
    for (const QString &t : tables)
        if (t.compare(rest[1], Qt::CaseInsensitive) == 0)
            table = t;
    if (table.isEmpty() || !db.dictionary(table, &def))
        return fail(QStringLiteral("No table %1 in %2").arg(rest[1], QDir::toNativeSeparators(rest[0])));

    // Seq order where the table has one, else its first index.
    QString index = def.indexes.value(0).name;
    // value(0) yields a default IndexDef when the table has no index, so no size check is needed
    // here.
    bool backwards = def.indexes.value(0).descending;
    // Prefers the first index whose first key is the auto-increment field, so rows come out in Seq
    // order.
    const int ai = def.autoIncField();
    for (const IndexDef &idx : def.indexes) {
        if (ai >= 0 && idx.keys.value(0).compare(def.fields[ai].name, Qt::CaseInsensitive) == 0) {
            index = idx.name;
            backwards = idx.descending;
            break;
        }
    }
    Cursor c(db, table, index);
    if (!c.open())
        return fail(c.lastError());

    if (format == QLatin1String("csv")) {
        QStringList head;
        for (const FieldDef &f : def.fields)
            head << csvCell(f.name);
        out() << head.join(QLatin1Char(',')) << '\n';
    } else {
        out() << "[\n";
    }
    bool firstRow = true;
    // A descending index is walked from last through prior, so the rows come out in ascending key
    // order either way.
    for (bool ok = backwards ? c.last() : c.first(); ok; ok = backwards ? c.prior() : c.next()) {
        const QJsonObject o = rowToJson(c);
        if (format == QLatin1String("csv")) {
            QStringList cells;
            for (const FieldDef &f : def.fields)
                cells << csvCell(o.value(f.name));
            out() << cells.join(QLatin1Char(',')) << '\n';
        } else {
            // Rows are separated by a comma and newline with none after the last, keeping the
            // output one valid JSON array.
            if (!firstRow)
                out() << ",\n";
            out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
        firstRow = false;
    }
    // A cursor error fails the dump even though some rows may already be printed.
    if (!c.lastError().isEmpty())
        return fail(c.lastError());
    // An empty table prints the brackets on two lines; otherwise the last row's line is ended
    // before the closing bracket.
    if (format == QLatin1String("json"))
        out() << (firstRow ? "]\n" : "\n]\n");
    out().flush();
    return 0;
}

int cmdSettings(const QStringList &args)
{
    // With one argument the settings are printed; with two, the second names a JSON file of
    // changes, or - for standard input.
    if (args.isEmpty() || args.size() > 2)
        return fail(QString::fromLatin1(kUsage), 2);
    QJsonObject changes;
    if (args.size() == 2) {
        QFile file(args[1]);
        // For - the QFile is bound to stdin, so the changes can be piped in.
        if (args[1] == QLatin1String("-") ? !file.open(stdin, QIODevice::ReadOnly) : !file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot read %1: %2").arg(args[1], file.errorString()));
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
        // The offset tells where in the text parsing stopped.
        if (parse.error != QJsonParseError::NoError)
            return fail(QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                            .arg(args[1], parse.errorString())
                            .arg(parse.offset));
        if (!doc.isObject())
            return fail(QStringLiteral("%1 must hold one JSON object").arg(args[1]));
        changes = doc.object();
    }
    ConsolePrompt prompt;
    QString error;
    if (args.size() == 2) {
        // A change is saved with its audit row, as the Constants window's OK.
        Books books(prompt);
        // Opened through Books, whose user name goes into the audit row of the change.
        if (!openBooks(books, args[0], OpenMode::Existing, &error))
            return fail(error);
        Database &db = books.db();
        Settings settings;
        if (!settings.load(db, books.dataPath(), &error))
            return fail(error);
        // A copy from before the changes, so settingsChangeText can describe old against new.
        const Settings before = settings;
        // Applying, auditing and committing share one transaction: if any of them fails, the
        // rollback leaves none of the changes saved.
        if (!db.startTransaction(&error))
            return fail(error);
        if (!settings.applyJson(db, changes, &error)) {
            db.rollback();
            return fail(error);
        }
        if (!AppendAudit(db, books.userName(),
                         {AuditAction::Modify, QLatin1String(audit::kSettings), QString(),
                          settingsChangeText(db, before, settings)},
                         &error)
            || !db.commit(&error)) {
            db.rollback();
            return fail(error);
        }
        // Prints the settings as they stand after the committed change.
        out() << QString::fromUtf8(QJsonDocument(settings.toJson(db)).toJson(QJsonDocument::Indented));
        out().flush();
        return 0;
    }
    // Without a changes file the folder is opened read-only through DataFolder and the settings
    // are only printed.
    DataFolder df(prompt);
    DataFolder::Options options;
    options.mode = OpenMode::ReadOnly;
    if (!df.open(args[0], options, &error))
        return fail(error);
    Settings settings;
    if (!settings.load(df.db(), df.dataPath(), &error))
        return fail(error);
    out() << QString::fromUtf8(QJsonDocument(settings.toJson(df.db())).toJson(QJsonDocument::Indented));
    out().flush();
    return 0;
}

} // namespace

int run(const QStringList &args)
{
    // args[0] is the program; the command is args[1], and its own arguments start at args[2].
    if (args.size() < 2)
        return fail(QString::fromLatin1(kUsage), 2);
    const QString cmd = args[1];
    if (cmd == QLatin1String("--help") || cmd == QLatin1String("help")) {
        out() << kUsage;
        return 0;
    }
    // Maps each command name to its function; names match exactly and the first match runs.
    static const struct {
        const char *name;
        int (*run)(const QStringList &);
    } commands[] = {
        {"init", cmdInit},     {"tables", cmdTables}, {"dump", cmdDump},         {"settings", cmdSettings},
        {"post", cmdPost},     {"delete", cmdDelete}, {"generate", cmdGenerate}, {"user", cmdUser},
        {"report", cmdReport}, {"code", cmdCode},     {"barcode", cmdBarcode},
        {"label", cmdLabel},   {"audit", cmdAudit},   {"backup", cmdBackup},     {"restore", cmdRestore},
        {"count", cmdCount},
        {"check", cmdCheck},   {"close-year", cmdCloseYear},
        {"export", cmdExport}, {"import", cmdImport},
    };
    for (const auto &c : commands) {
        if (cmd != QLatin1String(c.name))
            continue;
        QStringList rest = args.mid(2);
        // logIn runs before every command and may take its own options out of rest; a value of 0
        // or more is a refusal, returned as the exit code without running the command.
        const int refused = logIn(cmd, &rest);
        return refused >= 0 ? refused : c.run(rest);
    }
    // An unknown command also prints the usage text and exits with 2.
    return fail(QStringLiteral("Unknown command %1\n%2").arg(cmd, QString::fromLatin1(kUsage)), 2);
}

} // namespace orv::cli
