/*
 * Checks the shipped FileLangs.ini dictionary against the program's texts. textsInSources scans
 * the source tree with regular expressions for literals passed to tr, t and error(books, ...) and
 * for message constants, while textsOfTables collects captions from the program's tables. The
 * fixture copies the shipped file into the program folder and switches to Arabic, so keys written
 * by the translator during a run show up in added(). The tests require a real Arabic translation
 * for every gathered text, no new keys after every window is opened, and matching sections with
 * values in Arabic script.
 */
#include "shell/IniFile.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "shell/ui/AboutF.h"
#include "shell/ui/FileListF.h"
#include "shell/ui/LangDicF.h"
#include "shell/ui/LoginF.h"
#include "shell/ui/MessageForm.h"
#include "shell/ui/UsersF.h"
#include "shell/ui/WorkBitBtn.h"
#include "shell/ui/ZT_MainF.h"
#include "store/ConstantsBlock.h"
#include "support/ui/UiSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

namespace orv {
namespace {

const QString kShipped = QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini");

// Texts the sources hand to the dictionary: tr(QStringLiteral("...")),
// t(QStringLiteral("...")), error(books, "...") and message constants.
QStringList textsInSources()
{
    // Group 1 captures a literal body and allows escaped characters. The third pattern takes only
    // constants that start with a capital and end in ., ?, ! or : with an optional trailing space.
    const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"re(\b(?:tr|t)\(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re")),
        QRegularExpression(QStringLiteral(R"re(\berror\(books, "((?:[^"\\]|\\.)*)"\))re")),
        QRegularExpression(QStringLiteral(R"re(constexpr const char \*k\w+ = "([A-Z][^"]*[.?!:] ?)";)re")),
    };
    QStringList out;
    QDirIterator it(QStringLiteral(ORVANEL_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Files that cannot be opened are skipped.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(f.readAll());
        for (const QRegularExpression &re : patterns) {
            auto m = re.globalMatch(code);
            while (m.hasNext()) {
                QString text = m.next().captured(1);
                // Only escaped quotes are turned back into plain quotes; other escape sequences
                // stay as written.
                text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
                // Texts the translator would not add are dropped, and each text is listed once.
                if (Translator::addable(text) && !out.contains(text))
                    out << text;
            }
        }
    }
    return out;
}

// Every caption and message the program has so far, by its tables.
QStringList textsOfTables()
{
    QStringList out;
    for (const MainCommand &c : mainCommands())
        out << c.caption;
    out << sideBarGroups();
    for (const RightGroup &g : securityGroups()) {
        out << g.caption;
        for (const RightItem &i : g.items)
            out << i.caption;
    }
    out << operationCaptions() << QString::fromLatin1(kPrivateCaption) << QString::fromLatin1(kNoPermissionText);
    for (MsgKind k : {MsgKind::Warning, MsgKind::Error, MsgKind::Information, MsgKind::Confirmation})
        out << TMessageForm::kindTitle(k);
    // b doubles from 1 up to mbHelp, giving each single-bit button flag in turn.
    for (int b = 1; b <= mbHelp; b <<= 1)
        out << TMessageForm::buttonCaption(MsgButton(b));
    // Every button type from btCustom through btRetry, inclusive.
    for (int k = int(TWorkBtnType::btCustom); k <= int(TWorkBtnType::btRetry); ++k)
        out << TWorkBitBtn::kindCaption(TWorkBtnType(k)) << TWorkBitBtn::kindHint(TWorkBtnType(k));
    for (int i = 0; i < kNamedDefaultAccounts; ++i)
        out << defaultAccountCaption(DefaultAccount(i));
    for (int i = 0; i < kNamedOptionFlags; ++i)
        out << optionFlagCaption(OptionFlag(i)) << optionFlagOptionsCaption(OptionFlag(i));
    for (DefaultPayment p : {DefaultPayment::Credit, DefaultPayment::Cash, DefaultPayment::Cheque})
        out << defaultPaymentCaption(p);
    // Passed to the dictionary through a variable.
    out << QStringLiteral("Product currency rate") << QStringLiteral("Diamond currency rate");
    // Empty captions are dropped so they are not looked up.
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

class DictionaryTest : public test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // QFile::copy fails if the target already exists, so the program folder must not already
        // hold a FileLangs.ini.
        ASSERT_TRUE(QFile::exists(kShipped));
        ASSERT_TRUE(QFile::copy(kShipped, programFolder() + QStringLiteral("FileLangs.ini")));
        m_translator.reload();
        setArabic(true);
    }
    IniFile shipped() const
    {
        IniFile ini(kShipped);
        EXPECT_TRUE(ini.load());
        return ini;
    }
    // The texts the run added to the copy: each is a caption the shipped
    // dictionary lacks.
    QStringList added() const
    {
        // The load result is not checked; a copy that fails to load yields no keys and so no
        // additions.
        IniFile now(programFolder() + QStringLiteral("FileLangs.ini"));
        now.load();
        const IniFile before = shipped();
        QStringList out;
        for (const QString &section : {QStringLiteral("Arabic"), QStringLiteral("English")})
            for (const QString &key : now.keys(section))
                if (!before.contains(section, key))
                    out << section + QStringLiteral(": ") + key;
        return out;
    }
};

TEST_P(DictionaryTest, EveryTextOfTheProgramHasARealArabicTranslation)
{
    QStringList missing;
    for (const QString &text : textsOfTables() + textsInSources()) {
        const QString arabic = m_translator.translate(text);
        // A translation that starts and ends with '*' is counted as having no real Arabic text.
        if (arabic.startsWith(QLatin1Char('*')) && arabic.endsWith(QLatin1Char('*')))
            missing << text;
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing from the Arabic section:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DictionaryTest, EveryWindowShowsWithoutStarredCaptions)
{
    // The books get an Admin password and are closed, so firstShow must log in through the login
    // window, which the modal handler fills in.
    openBooks();
    ASSERT_TRUE(users::setUserPassword(m_books, QStringLiteral("Admin"), QStringLiteral("pw"), fullPermissions()));
    m_books.close();
    m_shell.database.number = 1;
    m_shell.database.entry.path = folder();
    {
        TZT_MainF main(m_shell);
        test::whenModal<TLoginF>([](TLoginF *w) {
            w->nameEdit()->setText(QStringLiteral("Admin"));
            w->passwordEdit()->setText(QStringLiteral("pw"));
            w->okButton()->click();
        });
        ASSERT_TRUE(main.firstShow());
        TFileListF list(m_shell, TFileListF::Mode::Menu, 1);
        TLoginF login(m_shell);
        TUsersF security(m_shell);
        for (int g = 0; g < security.groupList()->count(); ++g)
            security.groupList()->setCurrentRow(g); // every group's items
        TAboutF about(m_shell);
        TLangDicF dictionary(m_shell);
        TSplachF splash(m_shell);
        splash.grab();
        for (MsgKind k : {MsgKind::Warning, MsgKind::Error, MsgKind::Information, MsgKind::Confirmation})
            TMessageForm box(QStringLiteral("x"), k, 0x7ff, m_translator.function(), true);
        TInputForm input(QStringLiteral("x"), QStringLiteral("y"), QString(), TInputForm::EditKind::Text,
                         m_translator.function(), true);
    }
    // Checked after the scope ends, once every window has been built and destroyed.
    EXPECT_TRUE(added().isEmpty()) << "captions missing from the shipped dictionary:\n"
                                   << added().join(QLatin1Char('\n')).toStdString();
}

TEST_P(DictionaryTest, BothSectionsHoldTheSameTextsAndArabicIsArabic)
{
    const IniFile ini = shipped();
    const QStringList english = ini.keys(QStringLiteral("English"));
    const QStringList arabic = ini.keys(QStringLiteral("Arabic"));
    // More than 200 Arabic keys guards against a nearly empty file passing the other checks.
    EXPECT_GT(arabic.size(), 200);
    QStringList onlyOne, notArabic;
    for (const QString &k : english)
        if (!arabic.contains(k))
            onlyOne << QStringLiteral("English only: ") + k;
    for (const QString &k : arabic) {
        if (!english.contains(k))
            onlyOne << QStringLiteral("Arabic only: ") + k;
        const QString v = ini.value(QStringLiteral("Arabic"), k);
        // Looks for any character in the Unicode Arabic block, U+0600 to U+06FF.
        const bool hasArabic = std::any_of(v.begin(), v.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
        // The names that read the same in both languages.
        static const QStringList same{QStringLiteral("Ex&cel"), QStringLiteral("Powered By Norda")};
        // A value with no Arabic letters is allowed only for the listed names, and any value
        // starting with '*' is flagged.
        if ((!hasArabic && !same.contains(k)) || v.startsWith(QLatin1Char('*')))
            notArabic << k + QStringLiteral("=") + v;
        // Each English value must equal its key.
        if (ini.value(QStringLiteral("English"), k) != k)
            onlyOne << QStringLiteral("English differs: ") + k;
    }
    EXPECT_TRUE(onlyOne.isEmpty()) << onlyOne.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notArabic.isEmpty()) << notArabic.join(QLatin1Char('\n')).toStdString();
}

// This suite runs only on the SQLite backend.
INSTANTIATE_TEST_SUITE_P(SQLite, DictionaryTest, ::testing::Values(Backend::SQLite), test::backendName);

} // namespace
} // namespace orv
