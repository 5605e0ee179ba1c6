/*
 * Tests installSampleTables, which creates each table listed by sampleTables() and fills it from
 * the JSON files in a samples folder. It also tests the sample settings file and samplesAvailable.
 * Free helpers read and write JSON, read every record of a table through a Cursor, and list the
 * sample table names. The fixture opens the store, installs from the shipped folder, and can copy
 * that folder for tests that damage a file. The tests check rows and dictionaries against the
 * files, the next automatic Seq, the account tree and its helper table, names in two languages,
 * the settings file's default accounts, carats and stores, existing tables, and an empty folder.
 * They also check that a damaged file leaves no table and no open transaction, and that installing
 * works inside a caller's transaction.
 */
#include "store/Codecs.h"
#include "store/Cursor.h"
#include "store/Samples.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>

namespace orv {
namespace {

// The shipped samples folder, found through a source-folder path fixed when the tests are built.
const QString kShipped = QStringLiteral(ORVANEL_SOURCE_DIR "/data/Samples");

// An open or parse failure is recorded without ending the test. The returned object is then empty,
// as it is for a top-level array.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << path.toStdString() << ": " << err.errorString().toStdString();
    return doc.object();
}

void writeJson(const QString &path, const QJsonObject &obj)
{
    QFile f(path);
    // Truncate makes sure shorter content leaves no tail of the old file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(obj).toJson());
}

QJsonArray shippedRows(const QString &file)
{
    // A file without a "rows" array gives an empty array.
    return readJson(QDir(kShipped).filePath(file)).value(QStringLiteral("rows")).toArray();
}

using Record = QVariantMap;

// Every record of a table in Seq order, by field name.
QVector<Record> readTable(Database &db, const QString &table)
{
    QVector<Record> out;
    Cursor c(db, table);
    EXPECT_TRUE(c.open()) << table.toStdString() << ": " << c.lastError().toStdString();
    for (bool on = c.first(); on; on = c.next()) {
        Record r;
        // Each record holds every field of the table's definition, so a key is present exactly
        // when the table has that field.
        for (const FieldDef &f : c.def().fields)
            r.insert(f.name, c.value(f.name));
        out << r;
    }
    return out;
}

// True only when the text has no ASCII Latin letter and at least one character in the block U+0600
// to U+06FF. Digits, spaces and punctuation are allowed. For example, "" gives false and "12 x"
// gives false.
bool isArabicText(const QString &s)
{
    bool arabic = false;
    for (const QChar ch : s) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
            return false;
        arabic = arabic || (ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF);
    }
    return arabic;
}

std::string joined(const QStringList &list)
{
    // Lists are joined into one string so that comparisons print readable values when they fail.
    return list.join(QLatin1Char(',')).toStdString();
}

QStringList sampleTableNames()
{
    QStringList out;
    for (const SampleTable &s : sampleTables())
        out << s.table;
    return out;
}

class SamplesTest : public test::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        openDb();
    }

    void install()
    {
        QStringList installed;
        QString err;
        ASSERT_TRUE(installSampleTables(m_db, kShipped, &installed, &err)) << err.toStdString();
        // Every sample table must be reported as installed, in the order sampleTables() lists
        // them.
        ASSERT_EQ(joined(installed), joined(sampleTableNames()));
    }

    // A private copy of the shipped files that a test may damage.
    QString copyOfSamples()
    {
        // The copy goes into the fixture's temporary folder m_dir. The shipped folder must hold
        // exactly five JSON files.
        const QString dir = m_dir->filePath(QStringLiteral("Samples"));
        QDir().mkpath(dir);
        const QStringList files = QDir(kShipped).entryList({QStringLiteral("*.json")}, QDir::Files);
        EXPECT_EQ(files.size(), 5);
        for (const QString &f : files)
            EXPECT_TRUE(QFile::copy(QDir(kShipped).filePath(f), QDir(dir).filePath(f)));
        return dir;
    }

    void expectNoSampleTables()
    {
        for (const QString &t : sampleTableNames())
            EXPECT_FALSE(m_db.tableExists(t)) << t.toStdString();
        // Beyond the sample tables, the store must hold no tables at all, so a partly created
        // table of any name fails.
        EXPECT_EQ(joined(m_db.tables()), "");
    }
};

TEST_P(SamplesTest, InstallCreatesEveryTableWithTheShippedRowsAndTheirSeqs)
{
    ASSERT_NO_FATAL_FAILURE(install());
    for (const SampleTable &s : sampleTables()) {
        SCOPED_TRACE(s.file.toStdString());
        ASSERT_TRUE(m_db.tableExists(s.table));
        TableDef stored;
        ASSERT_TRUE(m_db.readStoredDictionary(s.table, &stored));
        // The dictionary stored with the table must equal the built-in definition.
        EXPECT_EQ(stored, *tableDef(s.table));

        const QJsonArray rows = shippedRows(s.file);
        const QVector<Record> records = readTable(m_db, s.table);
        ASSERT_EQ(records.size(), rows.size());
        ASSERT_GT(rows.size(), 0);
        // Records are matched to file rows by position, so rows must come back in file order with
        // the same Seq.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            const Record &rec = records[i];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            ASSERT_EQ(rec.value(QStringLiteral("Seq")).toInt(), row.value(QStringLiteral("Seq")).toInt());
            for (const FieldDef &f : tableDef(s.table)->fields) {
                const QVariant got = rec.value(f.name);
                const QJsonValue want = row.value(f.name);
                // Subs is compared after decoding with the record's SubCount. SubCount must equal
                // the length of the file's Subs array.
                if (f.name == QLatin1String("Subs")) {
                    const int count = rec.value(QStringLiteral("SubCount")).toInt();
                    QVector<int> wanted;
                    for (const QJsonValue &v : want.toArray())
                        wanted << v.toInt();
                    EXPECT_EQ(decodeSubs(got.toByteArray(), count), wanted);
                } else if (f.name == QLatin1String("SubCount")) {
                    EXPECT_EQ(got.toInt(), int(row.value(QStringLiteral("Subs")).toArray().size()));
                } else if (want.isUndefined()) {
                    // A field the file leaves out must hold the backend's default value.
                    EXPECT_EQ(got, m_db.defaultValue(f)) << f.name.toStdString() << " must start empty";
                } else if (want.isString()) {
                    EXPECT_EQ(got.toString().toStdString(), want.toString().toStdString()) << f.name.toStdString();
                } else {
                    // Numbers and booleans in JSON are compared as doubles.
                    EXPECT_EQ(got.toDouble(), want.toDouble()) << f.name.toStdString();
                }
            }
        }
    }
}

TEST_P(SamplesTest, NextAutomaticSeqFollowsTheLargestSampleSeq)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const std::map<QString, QVariantMap> newRows = {
        {QStringLiteral("FileAcc"), {{QStringLiteral("Code"), QStringLiteral("Z1")}, {QStringLiteral("Num"), 999001}}},
        {QStringLiteral("FileAccHlp"),
         {{QStringLiteral("AccSeq"), 65000},
          {QStringLiteral("Code"), QStringLiteral("Z1")},
          {QStringLiteral("Num"), 999001}}},
        {QStringLiteral("FileDiamShape"), {{QStringLiteral("EName"), QStringLiteral("Briolette")}}},
        {QStringLiteral("FileProdClass"), {{QStringLiteral("EName"), QStringLiteral("Tiaras")}}},
    };
    for (const SampleTable &s : sampleTables()) {
        SCOPED_TRACE(s.table.toStdString());
        int largest = 0;
        for (const QJsonValue &row : shippedRows(s.file))
            largest = std::max(largest, row.toObject().value(QStringLiteral("Seq")).toInt());
        Cursor c(m_db, s.table);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.insert());
        // std::map::at needs an entry in newRows for every sample table.
        const QVariantMap values = newRows.at(s.table);
        for (auto it = values.begin(); it != values.end(); ++it)
            ASSERT_TRUE(c.setValue(it.key(), it.value()));
        ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        EXPECT_EQ(c.asInt(QStringLiteral("Seq")), largest + 1);
    }
}

TEST_P(SamplesTest, ChartOfAccountsIsACoherentTree)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const QVector<Record> accounts = readTable(m_db, QStringLiteral("FileAcc"));
    ASSERT_GE(accounts.size(), 60);
    std::map<int, Record> bySeq;
    std::map<int, int> seqByNum;
    std::set<QString> codes;
    for (const Record &a : accounts) {
        const int seq = a.value(QStringLiteral("Seq")).toInt();
        bySeq[seq] = a;
        // Num must be unique. Code must be unique ignoring case, because it is uppercased before
        // insertion.
        EXPECT_TRUE(seqByNum.emplace(a.value(QStringLiteral("Num")).toInt(), seq).second) << "duplicate Num";
        EXPECT_TRUE(codes.insert(a.value(QStringLiteral("Code")).toString().toUpper()).second) << "duplicate Code";
    }

    auto field = [](const Record &r, const char *name) { return r.value(QLatin1String(name)); };
    std::set<int> reached;
    // Depth-first walk down Subs from a root. The depth limit stops a cycle, and reached makes
    // sure no account is entered twice. Each child must exist, name this account as Father, and
    // have a larger Num than the sibling before it.
    std::function<void(int, int)> walk = [&](int seq, int depth) {
        ASSERT_LT(depth, 10) << "cycle through account " << seq;
        ASSERT_TRUE(reached.insert(seq).second) << "account " << seq << " reached twice";
        const Record &a = bySeq.at(seq);
        const QVector<int> subs = decodeSubs(field(a, "Subs").toByteArray(), field(a, "SubCount").toInt());
        int previousNum = -1;
        for (int child : subs) {
            ASSERT_TRUE(bySeq.count(child)) << "account " << seq << " lists missing child " << child;
            const Record &c = bySeq.at(child);
            EXPECT_EQ(field(c, "Father").toInt(), seq) << "child " << child;
            EXPECT_LT(previousNum, field(c, "Num").toInt()) << "children of " << seq << " out of order";
            previousNum = field(c, "Num").toInt();
            walk(child, depth + 1);
        }
    };

    for (const Record &a : accounts) {
        const int seq = field(a, "Seq").toInt();
        const int kind = field(a, "Kind").toInt();
        const int father = field(a, "Father").toInt();
        const QVector<int> subs = decodeSubs(field(a, "Subs").toByteArray(), field(a, "SubCount").toInt());
        SCOPED_TRACE(field(a, "Code").toString().toStdString());

        EXPECT_TRUE(kind == 0 || kind == 1);
        EXPECT_FALSE(field(a, "Name").toString().isEmpty());
        EXPECT_TRUE(isArabicText(field(a, "Name2").toString())) << field(a, "Name2").toString().toStdString();
        EXPECT_GE(field(a, "Type").toInt(), 0);
        EXPECT_LE(field(a, "Type").toInt(), 6);
        EXPECT_GE(field(a, "PostTo").toInt(), 0);
        EXPECT_LE(field(a, "PostTo").toInt(), 3);
        EXPECT_EQ(field(a, "Cur").toInt(), 0);
        for (const char *balance : {"bbGold", "cbGold", "GoldTotCr", "GoldTotDe", "bbCash", "cbCash", "cbCurCash",
                                    "CashTotCr", "CashTotDe", "GoldCashBalance", "GoldCashOpen"})
            EXPECT_EQ(field(a, balance).toDouble(), 0.0) << balance;

        // Kind 0 is a main account with children and type 0. Kind 1 is a partial account with
        // SubCount 0.
        if (kind == 0) {
            EXPECT_FALSE(subs.isEmpty()) << "a main account holds sub-accounts";
            EXPECT_EQ(field(a, "Type").toInt(), 0) << "only partial accounts carry a type";
        } else {
            EXPECT_EQ(field(a, "SubCount").toInt(), 0) << "a partial account holds no sub-accounts";
        }
        // A top-level account must be a main account. The father checks below do not apply to it.
        if (father == 0) {
            EXPECT_EQ(kind, 0) << "a partial account without father is never shown";
            continue;
        }
        ASSERT_TRUE(bySeq.count(father)) << "missing father " << father;
        const Record &f = bySeq.at(father);
        EXPECT_EQ(field(f, "Kind").toInt(), 0) << "only a main account can be a father";
        EXPECT_EQ(field(f, "PostTo").toInt(), field(a, "PostTo").toInt()) << "an account carries its father's class";
        const QVector<int> siblings = decodeSubs(field(f, "Subs").toByteArray(), field(f, "SubCount").toInt());
        EXPECT_EQ(siblings.count(seq), 1) << "must appear once in its father's Subs";

        // The card proposes as father the account whose number is the longest
        // leading part of this one's: the numbering must agree with the tree.
        QString num = QString::number(field(a, "Num").toInt());
        int proposed = 0;
        // Drops trailing digits until a prefix is the Num of an existing account. For example, Num
        // 1101 tries 110, then 11, then 1. The loop stops at one digit so it never tries an empty
        // prefix, and no match leaves proposed at 0.
        while (num.size() > 1 && !proposed) {
            num.chop(1);
            const auto it = seqByNum.find(num.toInt());
            if (it != seqByNum.end())
                proposed = it->second;
        }
        EXPECT_EQ(proposed, father);
    }

    for (const Record &a : accounts)
        if (field(a, "Father").toInt() == 0)
            walk(field(a, "Seq").toInt(), 0);
    // Every account must be reached from a top-level root, so no account is orphaned or cut off by
    // a cycle.
    EXPECT_EQ(reached.size(), bySeq.size()) << "every account hangs in the tree";

    const QVector<Record> helpers = readTable(m_db, QStringLiteral("FileAccHlp"));
    // FileAccHlp holds exactly one row per account. Each AccSeq exists, appears once, and repeats
    // the account's fields compared as text.
    ASSERT_EQ(helpers.size(), accounts.size());
    std::set<int> mirrored;
    for (const Record &h : helpers) {
        const int accSeq = field(h, "AccSeq").toInt();
        SCOPED_TRACE("AccSeq " + std::to_string(accSeq));
        ASSERT_TRUE(bySeq.count(accSeq));
        EXPECT_TRUE(mirrored.insert(accSeq).second);
        const Record &a = bySeq.at(accSeq);
        for (const char *name : {"Code", "Num", "Name", "Name2", "Type", "Kind"})
            EXPECT_EQ(field(h, name).toString().toStdString(), field(a, name).toString().toStdString()) << name;
    }
}

TEST_P(SamplesTest, ShapesAndClassesAreNamedInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(install());
    for (const char *table : {"FileDiamShape", "FileProdClass"}) {
        SCOPED_TRACE(table);
        std::set<QString> names, prefixes;
        const QVector<Record> rows = readTable(m_db, QLatin1String(table));
        EXPECT_GE(rows.size(), 10);
        for (const Record &r : rows) {
            const QString name = r.value(QStringLiteral("EName")).toString();
            EXPECT_FALSE(name.isEmpty());
            EXPECT_TRUE(names.insert(name).second) << "duplicate " << name.toStdString();
            EXPECT_TRUE(isArabicText(r.value(QStringLiteral("AName")).toString())) << name.toStdString();
            // contains tells whether the table has a Prefix field, because readTable stores every
            // defined field. Where present, Prefix must be non-empty and unique.
            if (r.contains(QStringLiteral("Prefix"))) {
                const QString prefix = r.value(QStringLiteral("Prefix")).toString();
                EXPECT_FALSE(prefix.isEmpty()) << name.toStdString();
                EXPECT_TRUE(prefixes.insert(prefix).second) << "duplicate prefix " << prefix.toStdString();
            }
        }
    }
}

TEST_P(SamplesTest, EveryDefaultAccountOfTheSampleSettingsIsAPartialSampleAccount)
{
    ASSERT_NO_FATAL_FAILURE(install());
    // The 28 captions must match the keys of the settings file's "accounts" object exactly. They
    // are sorted before comparing, so order does not matter.
    const QStringList captions = {
        "Product Stock", "Product Under Construction Stock", "Gold Stock", "Diamond Stock", "Purchase Diamond",
        "Purchase Return Diamond", "Purchase Gold", "Purchase Return Gold", "Purchase Product",
        "Purchase Return Product", "Sales", "Sales Return", "In", "Out", "Purchase Discount", "Sales Discount", "Cash",
        "Gold Cost", "Making Wage", "Setting Wage", "Repairing Fee", "Gold Given", "Operation In", "Operation Out",
        "Operation Two", "Wage Discount", "Gold Discount", "Replace Account"};
    ASSERT_TRUE(QFile::exists(sampleDefsFile(kShipped)));
    const QJsonObject defs = readJson(sampleDefsFile(kShipped));
    const QJsonObject accounts = defs.value(QStringLiteral("accounts")).toObject();
    QStringList keys = accounts.keys();
    QStringList wanted = captions;
    keys.sort();
    wanted.sort();
    EXPECT_EQ(joined(keys), joined(wanted));

    Cursor byCode(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(byCode.open());
    std::set<QString> used;
    for (const QString &caption : captions) {
        const QString code = accounts.value(caption).toString();
        SCOPED_TRACE(caption.toStdString() + " = " + code.toStdString());
        // Each default must be a different account code that CodeIdx finds and that has Kind 1.
        EXPECT_TRUE(used.insert(code).second) << "one account serves two default rows";
        ASSERT_TRUE(byCode.findKey({code}));
        EXPECT_EQ(byCode.asInt(QStringLiteral("Kind")), 1);
    }

    // The default carat is the carat marked main.
    const QJsonArray carats = defs.value(QStringLiteral("carats")).toArray();
    // A missing DefCarat reads as -1, so no carat index can match it.
    const int defCarat = defs.value(QStringLiteral("DefCarat")).toInt(-1);
    int mains = 0;
    for (const QJsonValue &c : carats) {
        const QJsonObject carat = c.toObject();
        EXPECT_GT(carat.value(QStringLiteral("factor")).toDouble(), 0.0);
        if (carat.value(QStringLiteral("main")).toBool()) {
            ++mains;
            EXPECT_EQ(carat.value(QStringLiteral("index")).toInt(), defCarat);
        }
    }
    EXPECT_EQ(mains, 1);
    // StoresCount must equal the number of entries in "stores".
    EXPECT_EQ(defs.value(QStringLiteral("StoresCount")).toInt(), defs.value(QStringLiteral("stores")).toArray().size());
}

TEST_P(SamplesTest, SampleSettingsApplyToTheSampleChart)
{
    ASSERT_NO_FATAL_FAILURE(install());
    QString err;
    // createTable returns 0 on success. FileDefs is where applyJson stores the settings that load
    // reads back.
    ASSERT_EQ(m_db.createTable(*tableDef(QStringLiteral("FileDefs")), &err), 0) << err.toStdString();
    Settings settings;
    settings.DataPath = folder();
    ASSERT_TRUE(settings.applyJson(m_db, readJson(sampleDefsFile(kShipped)), &err)) << err.toStdString();

    Settings back;
    ASSERT_TRUE(back.load(m_db, folder(), &err)) << err.toStdString();
    const QJsonObject accounts = readJson(sampleDefsFile(kShipped)).value(QStringLiteral("accounts")).toObject();
    Cursor byCode(m_db, QStringLiteral("FileAcc"), QStringLiteral("CodeIdx"));
    ASSERT_TRUE(byCode.open());
    // Slots 0 to 27 map through DefaultAccount and defaultAccountCaption to the file's captions.
    // Each slot must hold the Seq of the account the file names by code.
    for (int slot = 0; slot < 28; ++slot) {
        const QString caption = defaultAccountCaption(DefaultAccount(slot));
        SCOPED_TRACE(caption.toStdString());
        ASSERT_TRUE(byCode.findKey({accounts.value(caption).toString()}));
        EXPECT_EQ(back.block.defaultAccountAt(slot), byCode.asInt(QStringLiteral("Seq")));
    }
    EXPECT_EQ(back.block.carat(back.DefCarat).name.toStdString(), "21");
    EXPECT_TRUE(back.block.carat(back.DefCarat).main);
    EXPECT_EQ(back.StoresCount, 1);
    EXPECT_FALSE(back.block.currency(1).name.isEmpty());
}

TEST_P(SamplesTest, TableThatExistsAlreadyIsLeftAlone)
{
    // Each sample table in turn is created first with one row of Seq 500. Installing then must
    // skip it, keep its single row and fill only the others. Dropping every sample table
    // afterwards lets the next round start empty.
    for (const SampleTable &kept : sampleTables()) {
        SCOPED_TRACE(kept.table.toStdString());
        QString err;
        ASSERT_EQ(m_db.createTable(*tableDef(kept.table), &err), 0) << err.toStdString();
        {
            Cursor c(m_db, kept.table);
            ASSERT_TRUE(c.open());
            ASSERT_TRUE(c.insert());
            ASSERT_TRUE(c.setValue(QStringLiteral("Seq"), 500));
            ASSERT_TRUE(c.post()) << c.lastError().toStdString();
        }
        QStringList installed;
        ASSERT_TRUE(installSampleTables(m_db, kShipped, &installed, &err)) << err.toStdString();
        QStringList others = sampleTableNames();
        others.removeAll(kept.table);
        EXPECT_EQ(joined(installed), joined(others));
        EXPECT_EQ(m_db.rowCount(kept.table), 1);
        for (const SampleTable &s : sampleTables()) {
            if (s.table != kept.table) {
                EXPECT_EQ(m_db.rowCount(s.table), shippedRows(s.file).size()) << s.table.toStdString();
            }
        }
        for (const QString &t : sampleTableNames())
            ASSERT_TRUE(m_db.dropTable(t, &err)) << err.toStdString();
    }
}

TEST_P(SamplesTest, NothingToInstallNeedsNoFiles)
{
    // All sample tables exist already, so nothing needs to be read from the empty folder. The
    // install succeeds, clears the preset list and adds no rows.
    ASSERT_NO_FATAL_FAILURE(createTables(sampleTableNames()));
    QTemporaryDir empty;
    QStringList installed = {QStringLiteral("stale")};
    QString err;
    EXPECT_TRUE(installSampleTables(m_db, empty.path(), &installed, &err)) << err.toStdString();
    EXPECT_TRUE(installed.isEmpty());
    for (const QString &t : sampleTableNames())
        EXPECT_EQ(m_db.rowCount(t), 0);
}

// One way to damage one copied file: a label for the trace, the file, the change made to the copy,
// and text the error must contain.
struct Damage {
    const char *name;
    const char *file;
    std::function<void(const QString &path)> apply;
    const char *message; // expected in the error, beside the file name
};

// Rewrites the "rows" array in place, keeping the rest of the file.
void editRows(const QString &path, const std::function<void(QJsonArray &)> &edit)
{
    QJsonObject obj = readJson(path);
    QJsonArray rows = obj.value(QStringLiteral("rows")).toArray();
    edit(rows);
    obj.insert(QStringLiteral("rows"), rows);
    writeJson(path, obj);
}

// Sets one field of the row at a 0-based index. Messages count rows from 1, so index 4 is reported
// as "row 5".
void editRow(const QString &path, int index, const char *field, const QJsonValue &value)
{
    editRows(path, [&](QJsonArray &rows) {
        QJsonObject row = rows.at(index).toObject();
        row.insert(QLatin1String(field), value);
        rows.replace(index, row);
    });
}

TEST_P(SamplesTest, DamagedFileFailsTheWholeInstallAndLeavesNothing)
{
    // The checks before the duplicate cases reject a file before any table is created. Either way,
    // the install must leave nothing behind.
    const std::vector<Damage> cases = {
        {"missing", "SampleProdClass.json", [](const QString &p) { QFile::remove(p); }, "missing"},
        {"truncated", "SampleProdClass.json",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
         },
         "damaged"},
        {"not an object", "SampleAccHlp.json",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("[1, 2]");
         },
         "damaged"},
        {"unknown field", "SampleAccHlp.json", [](const QString &p) { editRow(p, 4, "Colour", QStringLiteral("red")); },
         "row 5: Colour is not a field of FileAccHlp"},
        {"wrong table", "SampleDiamShape.json",
         [](const QString &p) {
             QJsonObject o = readJson(p);
             o.insert(QStringLiteral("table"), QStringLiteral("FileProdClass"));
             writeJson(p, o);
         },
         "FileProdClass"},
        {"text for a number", "SampleAcc.json", [](const QString &p) { editRow(p, 2, "Num", QStringLiteral("12")); },
         "row 3: Num must be a whole number"},
        {"fraction for a number", "SampleAcc.json", [](const QString &p) { editRow(p, 2, "Kind", 0.5); },
         "row 3: Kind must be a whole number"},
        {"name too long", "SampleAcc.json", [](const QString &p) { editRow(p, 0, "Name", QString(51, u'x')); },
         "row 1: Name is longer than 50 characters"},
        {"code too long", "SampleAccHlp.json",
         [](const QString &p) { editRow(p, 0, "Code", QStringLiteral("1234567890")); },
         "row 1: Code is longer than 9 characters"},
        {"SubCount disagrees with Subs", "SampleAcc.json", [](const QString &p) { editRow(p, 0, "SubCount", 7); },
         "row 1: SubCount 7 does not match"},
        {"Subs entry out of range", "SampleAcc.json",
         [](const QString &p) { editRow(p, 0, "Subs", QJsonArray{2, 70000}); }, "row 1: Subs"},
        // These pass every check of the file and fail on the store's keys, after
        // the tables before them were created and filled.
        {"duplicate Seq", "SampleProdClass.json",
         [](const QString &p) {
             // The copy of row 0 gets a new Prefix, so only its Seq collides. The message gives
             // the appended row's 1-based position.
             editRows(p, [](QJsonArray &rows) {
                 QJsonObject row = rows.at(0).toObject();
                 row.insert(QStringLiteral("Prefix"), QStringLiteral("ZZ"));
                 rows.append(row);
             });
         },
         "row 13"},
        {"duplicate code", "SampleAccHlp.json",
         [](const QString &p) {
             // Row 2 takes row 1's Code, so only the code key collides.
             editRows(p, [](QJsonArray &rows) {
                 QJsonObject row = rows.at(1).toObject();
                 row.insert(QStringLiteral("Code"), rows.at(0).toObject().value(QStringLiteral("Code")));
                 rows.replace(1, row);
             });
         },
         "row 2"},
    };
    for (const Damage &d : cases) {
        SCOPED_TRACE(d.name);
        // Each case damages a fresh copy of the shipped files, so one case never sees another's
        // damage.
        const QString dir = copyOfSamples();
        d.apply(QDir(dir).filePath(QLatin1String(d.file)));
        // The preset "stale" entry must be cleared, and no transaction may be left open after the
        // failure.
        QStringList installed = {QStringLiteral("stale")};
        QString err;
        EXPECT_FALSE(installSampleTables(m_db, dir, &installed, &err));
        EXPECT_TRUE(err.contains(QLatin1String(d.file))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(d.message))) << err.toStdString();
        EXPECT_TRUE(installed.isEmpty());
        EXPECT_FALSE(m_db.inTransaction());
        expectNoSampleTables();
        QDir(dir).removeRecursively();
    }
}

TEST_P(SamplesTest, WorksInsideTheCallersTransaction)
{
    QString err;
    ASSERT_TRUE(m_db.startTransaction(&err)) << err.toStdString();
    QStringList installed;
    ASSERT_TRUE(installSampleTables(m_db, kShipped, &installed, &err)) << err.toStdString();
    EXPECT_EQ(joined(installed), joined(sampleTableNames()));
    // Installing inside an open transaction leaves it open. Rolling back then removes the created
    // tables as well as their rows.
    EXPECT_TRUE(m_db.inTransaction()) << "the caller's transaction is the caller's to end";
    EXPECT_TRUE(m_db.tableExists(QStringLiteral("FileAcc")));
    m_db.rollback();
    expectNoSampleTables();
}

ORV_BOTH_BACKENDS(SamplesTest);

// A plain test run once, outside the backend instances, because it only looks at folders.
TEST(SamplesFolder, OfferedOnlyWithTheAccountsFile)
{
    EXPECT_TRUE(samplesAvailable(kShipped));
    QTemporaryDir dir;
    EXPECT_FALSE(samplesAvailable(dir.path()));
    // A folder named SampleAcc.json does not count as the accounts file.
    QDir(dir.path()).mkdir(QStringLiteral("SampleAcc.json"));
    EXPECT_FALSE(samplesAvailable(dir.path())) << "a folder of that name is no sample";
    EXPECT_EQ(sampleDefsFile(kShipped), QDir(kShipped).filePath(QStringLiteral("SampleDefs.json")));
}

} // namespace
} // namespace orv
