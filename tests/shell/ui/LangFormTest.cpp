/*
 * Tests the translation, mirroring, check-list memory and colours that the TDefForm base gives its
 * windows, using TSampleF. TSampleF holds one of each translated control, plus controls marked to
 * stay untranslated and left-to-right. LangFormTest runs on both backends and checks Arabic and
 * English texts, the dictionary entries written for missing texts, saving and restoring checked
 * list items, and the colour table. WorkBitBtnKinds checks the caption, hint and icon that each
 * TWorkBitBtn kind sets. The last test checks that an Exit button closes its window only after the
 * window's own click handler has run.
 */
#include "shell/IniFile.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/LangForm.h"
#include "shell/ui/WorkBitBtn.h"
#include "support/ui/UiSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace orv {

// A window with one of every kind of control the base translates.
class TSampleF : public TDefForm {
    Q_OBJECT
public:
    // Only builds the controls; the tests apply the language either by calling applyLanguage or by
    // showing the window.
    explicit TSampleF(Shell &shell)
        : TDefForm(shell)
    {
        setWindowTitle(QStringLiteral("Sample Window"));
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("Account :"), this);
        keptLabel = new QLabel(QStringLiteral("Norda ZT"), this);
        // A Tag above 990 keeps this caption as designed and left-to-right, and keeps it out of
        // the dictionary.
        style::setTag(keptLabel, 991);
        edit = new QLineEdit(this);
        edit->setToolTip(QStringLiteral("Account code"));
        pathEdit = new QLineEdit(this);
        // The "pathEdit" property keeps this box left-to-right in Arabic, as the mirroring checks
        // expect.
        pathEdit->setProperty("pathEdit", true);
        date = new QDateEdit(this);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("Cash"), QStringLiteral("Credit")});
        rawCombo = new QComboBox(this);
        rawCombo->addItems({QStringLiteral("Cash"), QStringLiteral("Credit")});
        // Tag 888 keeps these combo items untranslated and the combo left-to-right.
        style::setTag(rawCombo, 888);
        check = new QCheckBox(QStringLiteral("Private"), this);
        group = new QGroupBox(QStringLiteral("Options"), this);
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, QStringLiteral("General"));
        table = new QTableWidget(1, 2, this);
        table->setHorizontalHeaderLabels({QStringLiteral("Alias"), QStringLiteral("Path")});
        // A caption like "&1" is left untouched and is not added to the dictionary.
        digits = new QPushButton(QStringLiteral("&1"), this);
        list = new QListWidget(this);
        // Closing saves the check states under the class name and this object name, as the section
        // "TSampleF\DisplayOptions".
        list->setObjectName(QStringLiteral("DisplayOptions"));
        for (const char *text : {"Cash", "Credit", "Cheque"}) {
            auto *item = new QListWidgetItem(QString::fromLatin1(text), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        rawList = new QListWidget(this);
        rawList->setObjectName(QStringLiteral("Fixed"));
        // With Tag 888 this list's check states are not restored by loadCheckLists.
        style::setTag(rawList, 888);
        auto *item = new QListWidgetItem(QStringLiteral("Cash"), rawList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        for (QWidget *w : std::initializer_list<QWidget *>{label, keptLabel, edit, pathEdit, date, combo, rawCombo, check,
                                                           group, tabs, table, digits, list, rawList})
            layout->addWidget(w);
    }

    QLabel *label, *keptLabel;
    QLineEdit *edit, *pathEdit;
    QDateEdit *date;
    QComboBox *combo, *rawCombo;
    QCheckBox *check;
    QGroupBox *group;
    QTabWidget *tabs;
    QTableWidget *table;
    QPushButton *digits;
    QListWidget *list, *rawList;
};

namespace {

class LangFormTest : public test::UiFixture {
protected:
    // Writes only the Arabic section, then reloads the translator so the next window sees the new
    // entries.
    void writeDictionary(const QMap<QString, QString> &arabic)
    {
        IniFile ini(programFolder() + QStringLiteral("FileLangs.ini"));
        for (auto it = arabic.begin(); it != arabic.end(); ++it)
            ini.setValue(QStringLiteral("Arabic"), it.key(), it.value());
        ASSERT_TRUE(ini.save());
        m_translator.reload();
    }
    // Loads the file afresh on each call, so the checks see whatever the window wrote after it was
    // built.
    IniFile dictionary()
    {
        IniFile ini(programFolder() + QStringLiteral("FileLangs.ini"));
        ini.load();
        return ini;
    }
};

TEST_P(LangFormTest, ArabicTranslatesEveryCaptionAndMirrorsTheWindow)
{
    setArabic(true);
    writeDictionary({{QStringLiteral("Account :"), QStringLiteral("الحساب :")},
                     {QStringLiteral("Cash"), QStringLiteral("نقدي")},
                     {QStringLiteral("Private"), QStringLiteral("خاص")},
                     {QStringLiteral("Alias"), QStringLiteral("الاسم المختصر")}});
    TSampleF w(m_shell);
    // The language is applied directly, without showing the window.
    w.applyLanguage();

    EXPECT_EQ(w.label->text(), QStringLiteral("الحساب :"));
    EXPECT_EQ(w.check->text(), QStringLiteral("خاص"));
    EXPECT_EQ(w.combo->itemText(0), QStringLiteral("نقدي"));
    EXPECT_EQ(w.list->item(0)->text(), QStringLiteral("نقدي"));
    EXPECT_EQ(w.table->horizontalHeaderItem(0)->text(), QStringLiteral("الاسم المختصر"));
    // Missing from the dictionary: starred, and the starred value is added.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("*Sample Window*"));
    EXPECT_EQ(w.group->title(), QStringLiteral("*Options*"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("*General*"));
    EXPECT_EQ(w.edit->toolTip(), QStringLiteral("*Account code*"));
    EXPECT_EQ(w.combo->itemText(1), QStringLiteral("*Credit*"));
    // The starred value is written to the Arabic section of the file, read back here.
    EXPECT_EQ(dictionary().value(QStringLiteral("Arabic"), QStringLiteral("Options")), QStringLiteral("*Options*"));
    // Kept as designed: Tag above 990, Tag 888 combo items, "&1".
    EXPECT_EQ(w.keptLabel->text(), QStringLiteral("Norda ZT"));
    EXPECT_EQ(w.rawCombo->itemText(0), QStringLiteral("Cash"));
    EXPECT_EQ(w.digits->text(), QStringLiteral("&1"));
    // Captions that are kept as designed add nothing to the dictionary.
    EXPECT_FALSE(dictionary().contains(QStringLiteral("Arabic"), QStringLiteral("&1")));
    EXPECT_FALSE(dictionary().contains(QStringLiteral("Arabic"), QStringLiteral("Norda ZT")));

    w.date->setDate(QDate(2024, 3, 7));
    // Dates show as day-month-year with dashes: 7 March 2024 gives "07-03-2024".
    EXPECT_EQ(w.date->text(), QStringLiteral("07-03-2024"));

    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    for (QWidget *mirrored : std::initializer_list<QWidget *>{w.label, w.edit, w.combo, w.check, w.table, w.list})
        EXPECT_EQ(mirrored->layoutDirection(), Qt::RightToLeft) << mirrored->metaObject()->className();
    for (QWidget *ltr : std::initializer_list<QWidget *>{w.date, w.pathEdit, w.rawCombo, w.keptLabel})
        EXPECT_EQ(ltr->layoutDirection(), Qt::LeftToRight) << ltr->metaObject()->className();
}

TEST_P(LangFormTest, EnglishAddsMissingTextsAsThemselvesAndDoesNotMirror)
{
    setArabic(false);
    TSampleF w(m_shell);
    w.show();
    // In English a text missing from the dictionary is shown as it is, without stars.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sample Window"));
    EXPECT_EQ(w.combo->itemText(1), QStringLiteral("Credit"));
    EXPECT_EQ(w.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(dictionary().value(QStringLiteral("English"), QStringLiteral("Sample Window")),
              QStringLiteral("Sample Window"));
    // The English run writes only the English section.
    EXPECT_FALSE(dictionary().contains(QStringLiteral("Arabic"), QStringLiteral("Sample Window")));
}

TEST_P(LangFormTest, ClosingRemembersCheckListsAndAReportWindowGetsThemBack)
{
    {
        TSampleF w(m_shell);
        w.show();
        // Unchecking item 1 is what produces "Item1" = "0" below; the other two items stay
        // checked.
        w.list->item(1)->setCheckState(Qt::Unchecked);
        w.rawList->item(0)->setCheckState(Qt::Unchecked);
        QTest::keyClick(&w, Qt::Key_Escape); // Esc closes, and closing saves
        EXPECT_FALSE(w.isVisible());
    }
    IniFile ini(m_shell.checkListFile());
    ASSERT_TRUE(ini.load());
    // The count covers every item of the list, not only the unchecked ones.
    EXPECT_EQ(ini.value(QStringLiteral("TSampleF\\DisplayOptions"), QStringLiteral("ItemsCount")), QStringLiteral("3"));
    EXPECT_EQ(ini.value(QStringLiteral("TSampleF\\DisplayOptions"), QStringLiteral("Item1")), QStringLiteral("0"));

    TSampleF again(m_shell);
    // A new window starts with every item checked, so the states below come only from the file.
    again.loadCheckLists();
    EXPECT_EQ(again.list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(again.list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(again.list->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(again.rawList->item(0)->checkState(), Qt::Checked); // Tag 888 is not loaded
}

TEST_P(LangFormTest, WindowTakesTheColourTable)
{
    TSampleF w(m_shell);
    w.show();
    // The window and label colours are checked after show.
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(251, 253, 218));
    EXPECT_EQ(w.label->palette().color(QPalette::WindowText), QColor(73, 49, 12));
    // A command button and an arrow button take different button colours from the table.
    auto *button = new TWorkBitBtn(TWorkBtnType::btNew, &w);
    auto *arrow = new TWorkBitBtn(TWorkBtnType::btLeft, &w);
    w.layout()->addWidget(button);
    w.layout()->addWidget(arrow);
    button->show();
    arrow->show();
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(227, 211, 152));
    EXPECT_EQ(arrow->palette().color(QPalette::Button), QColor(67, 43, 13));
}

ORV_BOTH_BACKENDS(LangFormTest);

// Expected caption and hint for one button kind; the arrow kinds have an empty caption.
struct KindCase {
    TWorkBtnType kind;
    const char *caption;
    const char *hint;
};

class WorkBitBtnKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(WorkBitBtnKinds, KindSetsCaptionHintAndPicture)
{
    // Each case builds a parentless button of one kind and compares its texts as std::string.
    const KindCase c = GetParam();
    TWorkBitBtn b(c.kind);
    EXPECT_EQ(b.text().toStdString(), c.caption);
    EXPECT_EQ(b.toolTip().toStdString(), c.hint);
    EXPECT_FALSE(b.icon().isNull());
    // A caption set by hand must be overwritten once the kind is applied again.
    b.setText(QStringLiteral("changed"));
    b.setArabic(true); // re-applies the kind
    EXPECT_EQ(b.text().toStdString(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WorkBitBtnKinds,
    ::testing::Values(KindCase{TWorkBtnType::btNew, "&New", "New"}, KindCase{TWorkBtnType::btDelete, "&Delete", "Delete"},
                      KindCase{TWorkBtnType::btModify, "&Modify", "Modify"}, KindCase{TWorkBtnType::btAdd, "&Add", "Add"},
                      KindCase{TWorkBtnType::btClose, "&Exit", "Exit"}, KindCase{TWorkBtnType::btLeft, "", "Prior"},
                      KindCase{TWorkBtnType::btRight, "", "Next"}, KindCase{TWorkBtnType::btUp, "", "Last"},
                      KindCase{TWorkBtnType::btDown, "", "First"}, KindCase{TWorkBtnType::btOk, "OK", "Ok"},
                      KindCase{TWorkBtnType::btCancel, "Cancel", "Cancel"},
                      KindCase{TWorkBtnType::btDisplay, "&Display", "Display"},
                      KindCase{TWorkBtnType::btSave, "&Save", "Save"},
                      KindCase{TWorkBtnType::btRetry, "&Retry", "Retry"}));

TEST(WorkBitBtn, ExitClosesItsWindowAfterTheWindowsOwnHandler)
{
    // The window is a QDialog, so closing it hides it and isVisible() shows whether Exit worked.
    QDialog window;
    auto *exit = new TWorkBitBtn(TWorkBtnType::btClose, &window);
    // Records whether the window was still open when the window's own click handler ran; true
    // shows that the button closes the window only after that handler.
    bool visibleInHandler = false;
    QObject::connect(exit, &QPushButton::clicked, &window, [&] { visibleInHandler = window.isVisible(); });
    window.show();
    exit->click();
    EXPECT_TRUE(visibleInHandler);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace orv

#include "LangFormTest.moc"
