/*
 * Tests the chart of accounts window, a tree built from each account's list of sub-accounts,
 * together with its search, popup commands, rights filter and the main window commands that open
 * it. The tree is built by buildTree, which returns false and reports an error when an account
 * lists itself among its subs, and is rebuilt by F5 or by calling buildTree again. A last test
 * opens every account window in English and Arabic, checks that the Arabic ones read right to left
 * with no starred caption, and can save screenshots of them.
 */
#include "support/ui/AccountsUiFixture.h"
#include "accounts/ui/AccCardF.h"
#include "accounts/ui/AccEdit.h"
#include "accounts/ui/ChartOfAccF.h"
#include "accounts/ui/InqueryF.h"
#include "shell/ui/ZT_MainF.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

// Collects the first-column text of the direct children of a node, in tree order.
QStringList texts(QTreeWidgetItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

class ChartOfAccTest : public test::AccountsUiFixture {
protected:
    // Builds and shows a chart; EXPECT rather than ASSERT because this helper returns a value.
    std::unique_ptr<TChartOfAccF> chart()
    {
        auto c = std::make_unique<TChartOfAccF>(m_shell);
        EXPECT_TRUE(c->buildTree());
        c->show();
        return c;
    }
};

TEST_P(ChartOfAccTest, TreeFollowsTheSubsOfEveryAccount)
{
    auto c = chart();
    QTreeWidget *tree = c->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("1  Assets"));
    QTreeWidgetItem *parties = tree->topLevelItem(1);
    // Children keep the order in which they were attached to their father, so A19 follows 2102
    // even though codes are not sorted.
    EXPECT_EQ(texts(parties), (QStringList{QStringLiteral("2101  Gold Supplier"), QStringLiteral("2102  Walk-in customer"),
                                           QStringLiteral("A19  Agent")}))
        << "attach order, not code order";
    EXPECT_TRUE(parties->isExpanded());
    EXPECT_EQ(texts(tree->topLevelItem(0)->child(0)),
              (QStringList{QStringLiteral("1101  Main box"), QStringLiteral("1102  Bank")}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    // An account created through the card shows after F5.
    auto *card = openSubAccountCard(m_shell, parties->data(0, Qt::UserRole).toInt());
    ASSERT_NE(card, nullptr);
    card->nameE()->setText(QStringLiteral("Second agent"));
    card->numE()->setValue(220);
    ASSERT_TRUE(card->addRecord()) << m_prompt.allTexts().join(u'|').toStdString();
    card->close();
    QTest::keyClick(c.get(), Qt::Key_F5);
    EXPECT_EQ(texts(c->tree()->topLevelItem(1)).last(), QStringLiteral("A20  Second agent"));
}

TEST_P(ChartOfAccTest, SearchStepsThroughMatches)
{
    auto c = chart();
    EXPECT_TRUE(c->searchNext(QStringLiteral("Supplier")));
    EXPECT_EQ(c->selectedCode(), QStringLiteral("2101"));
    // Search starts after the selected node; from 2101 no later node matches 11, and the failed
    // search leaves nothing selected.
    EXPECT_FALSE(c->searchNext(QStringLiteral("11"))) << "only after the selected node";
    EXPECT_TRUE(c->selectedCode().isEmpty());
    EXPECT_TRUE(c->searchNext(QStringLiteral("11"))) << "none selected: after the first node";
    EXPECT_EQ(c->selectedCode(), QStringLiteral("11"));
    EXPECT_TRUE(c->searchNext(QStringLiteral("11")));
    EXPECT_EQ(c->selectedCode(), QStringLiteral("1101")) << "repeated searches step through the matches";
    EXPECT_FALSE(c->searchNext(QStringLiteral("supplier"))) << "case-sensitive";
    c->searchEdit()->setText(QStringLiteral("Bank"));
    EXPECT_EQ(c->selectedCode(), QStringLiteral("1102")) << "searched on every change";
}

TEST_P(ChartOfAccTest, PopupCommandsAndPrivateAccounts)
{
    auto c = chart();
    c->searchNext(QStringLiteral("Bank"));
    std::unique_ptr<QMenu> menu(c->createPopup(nullptr));
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("AccountCardItem"))->isEnabled());
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("AddAccountItem"))->isEnabled()) << "a partial account";
    // Rebuilt so the search for Cash does not start after the Bank node.
    c->buildTree();
    c->searchNext(QStringLiteral("Cash"));
    menu.reset(c->createPopup(nullptr));
    // Add Account is enabled on Cash, which has sub-accounts, and disabled on the partial Bank.
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("AddAccountItem"))->isEnabled());

    // The customer is marked private and the user loses the Private right, so the rebuilt tree
    // leaves the customer out.
    change(customer, [](TAccRec &a) { a.Private = 1; });
    Permissions rights = fullPermissions();
    rights.set(right::Private, false);
    m_books.setUser(QStringLiteral("clerk"), rights);
    c->buildTree();
    EXPECT_EQ(texts(c->tree()->topLevelItem(1)),
              (QStringList{QStringLiteral("2101  Gold Supplier"), QStringLiteral("A19  Agent")}));
}

TEST_P(ChartOfAccTest, ATopAccountListingItselfStopsTheBuild)
{
    // Parties is written back listing its own seq among its subs, which would make the tree
    // descend into itself.
    TAccRec a = read(parties);
    a.Subs[a.SubCount++] = quint16(parties);
    Cursor c(m_books.db(), QStringLiteral("FileAcc"));
    ASSERT_TRUE(c.open() && c.findKey({parties}) && c.edit() && accountSubsToCursor(a, c) && c.post());
    TChartOfAccF chartWindow(m_shell);
    EXPECT_FALSE(chartWindow.buildTree());
    // The error names the looping account first, then asks to check the chart.
    EXPECT_EQ(m_prompt.texts(Kind::Error), (QStringList{QStringLiteral("Parties"), QStringLiteral("Please check chart of account")}));
}

TEST_P(ChartOfAccTest, MainWindowOpensTheCardAndOneChart)
{
    // Rights are applied first so the card and chart commands are enabled.
    TZT_MainF main(m_shell);
    main.applyRights();
    ASSERT_TRUE(main.action(MainCmd::AccountCard)->isEnabled());
    ASSERT_TRUE(main.action(MainCmd::ChartOfAccount)->isEnabled());
    // Running the chart command twice still leaves one chart window, shown again and not built
    // anew.
    main.runCommand(MainCmd::ChartOfAccount);
    main.runCommand(MainCmd::ChartOfAccount);
    const auto charts = main.findChildren<TChartOfAccF *>();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_TRUE(charts[0]->isVisible());
    charts[0]->close();
    EXPECT_EQ(main.findChildren<TChartOfAccF *>().size(), 1) << "closing only hides it";
    main.runCommand(MainCmd::AccountCard);
    const auto cards = main.findChildren<TAccCardF *>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards[0]->isVisible());
    cards[0]->close();
}

// Every caption of the account windows has its Arabic line, and the windows
// read right-to-left. With ORVANEL_SCREENSHOTS set to a folder the windows
// are also saved there as PNG files, in both languages, to be looked at.
TEST_P(ChartOfAccTest, WindowsInBothLanguages)
{
    const QString shipped = QStringLiteral(ORVANEL_SOURCE_DIR "/data/FileLangs.ini");
    // The shipped language file is copied beside the program and reloaded, so the Arabic captions
    // exist.
    ASSERT_TRUE(QFile::copy(shipped, programFolder() + QStringLiteral("FileLangs.ini")));
    m_translator.reload();
    const QString shots = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
    // Builds the same windows in each language: a card on 1101, a card on 2101 on its second tab,
    // the chart, a search window on criteria and one on its results, and an editor in a plain
    // host.
    for (const bool arabic : {false, true}) {
        setArabic(arabic);
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        auto card = std::make_unique<TAccCardF>(m_shell);
        ASSERT_TRUE(card->openWithCode(QStringLiteral("1101")));
        auto balances = std::make_unique<TAccCardF>(m_shell);
        ASSERT_TRUE(balances->openWithCode(QStringLiteral("2101")));
        balances->findChild<QTabWidget *>()->setCurrentIndex(1);
        auto c = chart();
        InquiryCriteria criteria;
        criteria.code = QStringLiteral("1");
        TInqueryF find(m_shell, criteria, false, false);
        find.show();
        TInqueryF found(m_shell, criteria, false, false);
        found.show();
        found.okClick();
        QWidget host;
        host.setWindowTitle(QStringLiteral("AccEdit"));
        auto *edit = new TAccEdit(m_shell, &host);
        edit->setGeometry(10, 10, 260, 24);
        edit->setAccount(supplier);
        host.resize(280, 44);
        host.show();

        const QList<QWidget *> windows{card.get(), balances.get(), c.get(), &find, &found, &host};
        if (arabic) {
            QStringList starred;
            for (QWidget *w : windows) {
                // Only language forms are expected to switch to right to left; the plain host is
                // not checked.
                if (qobject_cast<TLangForm *>(w))
                    EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft) << w->objectName().toStdString();
                for (QWidget *child : w->findChildren<QWidget *>()) {
                    // Label, button and group texts, placeholders, and every item of combos and
                    // lists are read; a star anywhere in them is gathered.
                    QString text;
                    if (auto *l = qobject_cast<QLabel *>(child))
                        text = l->text();
                    else if (auto *b = qobject_cast<QAbstractButton *>(child))
                        text = b->text();
                    else if (auto *g = qobject_cast<QGroupBox *>(child))
                        text = g->title();
                    else if (auto *e = qobject_cast<QLineEdit *>(child))
                        text = e->placeholderText();
                    else if (auto *cb = qobject_cast<QComboBox *>(child))
                        for (int i = 0; i < cb->count(); ++i)
                            text += cb->itemText(i);
                    else if (auto *lw = qobject_cast<QListWidget *>(child))
                        for (int i = 0; i < lw->count(); ++i)
                            text += lw->item(i)->text();
                    if (text.contains(u'*'))
                        starred << text;
                }
                // Window titles and tab captions are gathered only when they start with a star.
                if (w->windowTitle().startsWith(u'*'))
                    starred << w->windowTitle();
                if (auto *tabs = w->findChild<QTabWidget *>())
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->tabText(i).startsWith(u'*'))
                            starred << tabs->tabText(i);
            }
            // On failure the starred captions are printed, one per line.
            EXPECT_TRUE(starred.isEmpty()) << starred.join(u'\n').toStdString();
        }
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QStringList names{QStringLiteral("AccCardF"), QStringLiteral("AccCardF-balances"),
                                    QStringLiteral("ChartOfAccF"), QStringLiteral("InqueryF-criteria"),
                                    QStringLiteral("InqueryF-results"), QStringLiteral("AccEdit")};
            // The names list follows the same order as the windows list, one file per window and
            // language.
            for (int i = 0; i < windows.size(); ++i)
                windows[i]->grab().save(shots + QLatin1Char('/') + names[i] + QLatin1Char('-') + lang + QStringLiteral(".png"));
        }
    }
}

ORV_BOTH_BACKENDS(ChartOfAccTest);

} // namespace
} // namespace orv
