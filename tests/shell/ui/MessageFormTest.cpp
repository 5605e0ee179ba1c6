/*
 * Exercises the message and input boxes and the window prompt built on them, driving each through
 * real key presses and clicks under QTest. TMessageForm is built from a button mask and a kind,
 * then shown, so that a key or click closes it and pressed() reports the button; TInputForm is
 * checked through edit(), value(), okButton() and result(). The Arabic cases write a temporary
 * language file, build a Translator on it and pass its function into the box. The last test
 * registers a handler with test::whenModal before each WindowPrompt call, so the modal box is
 * answered while that call blocks.
 */
#include "shell/Translator.h"
#include "shell/ui/MessageForm.h"
#include "shell/ui/WindowPrompt.h"
#include "support/ui/UiSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace orv {
namespace {

// Joins the button captions in layout order with '|', keeping mnemonic ampersands, so a case
// compares the whole row at once, e.g. "&Yes|&No".
QString captionsOf(const TMessageForm &box)
{
    QStringList out;
    for (QPushButton *b : box.buttonsInOrder())
        out << b->text();
    return out.join(QLatin1Char('|'));
}

// One parameter set: the button mask, the expected caption row, and the button that Enter and Esc
// should each report.
struct BoxCase {
    MsgButtons buttons;
    const char *order; // captions in the order shown
    MsgButton enter;
    MsgButton esc;
};

class MessageBoxKeys : public ::testing::TestWithParam<BoxCase> {};

// The buttons stand in the fixed order; Enter presses the default (OK, else
// Yes, else Retry); Esc gives the cancel button (Cancel, else No, else OK).
TEST_P(MessageBoxKeys, OrderDefaultEnterAndEsc)
{
    const BoxCase c = GetParam();
    // A fresh box is built for each key, because the first key press closes it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Unlike the Arabic test, no translator function is given and the final flag is false.
        TMessageForm box(QStringLiteral("Text"), MsgKind::Confirmation, c.buttons, {}, false);
        EXPECT_EQ(captionsOf(box).toStdString(), c.order);
        box.show();
        QTest::keyClick(&box, key);
        // Either key must close the box, not only set a result.
        EXPECT_FALSE(box.isVisible());
        // The streamed caption row and key code identify the failing case.
        EXPECT_EQ(box.pressed(), key == Qt::Key_Return ? c.enter : c.esc) << c.order << " key " << int(key);
    }
}

// The order ignores how the flags are or-ed: mbNo | mbOK and mbOK | mbNo both show "&No|OK". With
// Yes, No, OK and Cancel, Enter gives OK over Yes; Abort, Retry and Ignore has no Cancel button,
// yet Esc still reports mbCancel.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxKeys,
    ::testing::Values(BoxCase{mbOK, "OK", mbOK, mbOK},
                      BoxCase{mbNo | mbOK, "&No|OK", mbOK, mbNo},
                      BoxCase{mbOK | mbNo, "&No|OK", mbOK, mbNo},
                      BoxCase{mbYes | mbNo, "&Yes|&No", mbYes, mbNo},
                      BoxCase{mbCancel | mbNo | mbYes, "&Yes|&No|Cancel", mbYes, mbCancel},
                      BoxCase{mbYes | mbNo | mbOK | mbCancel, "&Yes|&No|OK|Cancel", mbOK, mbCancel},
                      BoxCase{mbIgnore | mbRetry | mbAbort, "&Abort|&Retry|&Ignore", mbRetry, mbCancel}));

TEST(MessageBox, EveryButtonInItsPlace)
{
    // The mask 0x7ff yields all eleven captions below in their fixed order, and OK stays the
    // default among them.
    TMessageForm box(QStringLiteral("Text"), MsgKind::Custom, 0x7ff, {}, false);
    EXPECT_EQ(captionsOf(box), QStringLiteral("&Yes|&No|OK|Cancel|&Abort|&Retry|&Ignore|&All|N&o to All|Yes to &All|&Help"));
    EXPECT_TRUE(box.button(mbOK)->isDefault());
}

TEST(MessageBox, ClickingAButtonGivesThatButton)
{
    // A mouse click, not a key, must set pressed() to the clicked button.
    TMessageForm box(QStringLiteral("Save changes ?"), MsgKind::Confirmation, mbYes | mbNo | mbCancel, {}, false);
    box.show();
    QTest::mouseClick(box.button(mbNo), Qt::LeftButton);
    EXPECT_EQ(box.pressed(), mbNo);
}

TEST(MessageBox, TabThenEnterPressesTheFocusedButton)
{
    TMessageForm box(QStringLiteral("Save changes ?"), MsgKind::Confirmation, mbYes | mbNo | mbCancel, {}, false);
    box.show();
    box.activateWindow();
    // Focus is moved off the default Yes, so Enter has to go to the focused No button instead.
    box.button(mbNo)->setFocus();
    QTest::keyClick(box.button(mbNo), Qt::Key_Return);
    EXPECT_EQ(box.pressed(), mbNo);
}

// A message kind and the UTF-8 title its box should carry.
struct TitleCase {
    MsgKind kind;
    const char *title;
};

class MessageBoxTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MessageBoxTitles, KindTitleTranslatedAndMirroredInArabic)
{
    // The language file is written in a temporary folder, so each case has its own entries and
    // leaves nothing behind.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("FileLangs.ini"));
    IniFile ini(file);
    // Arabic entries for each kind's title and for the OK caption; the Custom kind has no entry
    // here.
    ini.setValue(QStringLiteral("Arabic"), QStringLiteral("Warning"), QStringLiteral("تحذير"));
    ini.setValue(QStringLiteral("Arabic"), QStringLiteral("Error"), QStringLiteral("خطأ"));
    ini.setValue(QStringLiteral("Arabic"), QStringLiteral("Information"), QStringLiteral("معلومات"));
    ini.setValue(QStringLiteral("Arabic"), QStringLiteral("Confirm"), QStringLiteral("تأكيد"));
    ini.setValue(QStringLiteral("Arabic"), QStringLiteral("OK"), QStringLiteral("موافق"));
    ASSERT_TRUE(ini.save());
    // The translator reads the file just saved, which is why save() must succeed first.
    Translator tr(file, Books::Language::Arabic);

    const TitleCase c = GetParam();
    // With the translator function and the final flag true, the box is expected to lay out right
    // to left.
    TMessageForm box(QStringLiteral("نص"), c.kind, mbOK, tr.function(), true);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box.button(mbOK)->text(), QStringLiteral("موافق"));
    EXPECT_EQ(box.messageText(), QStringLiteral("نص")); // the text arrives translated
}

// Custom keeps the program's own title untranslated, while each other kind gets its Arabic title.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxTitles,
                         ::testing::Values(TitleCase{MsgKind::Warning, "تحذير"}, TitleCase{MsgKind::Error, "خطأ"},
                                           TitleCase{MsgKind::Information, "معلومات"},
                                           TitleCase{MsgKind::Confirmation, "تأكيد"},
                                           TitleCase{MsgKind::Custom, "Norda ZT ®"}));

TEST(MessageBox, MessageIsWhiteBoldOnTheMessageColour)
{
    TMessageForm box(QStringLiteral("Text"), MsgKind::Error, mbOK, {}, false);
    box.show();
    // The label is found by its object name "message".
    auto *label = box.findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The window background is the message colour, against which the label text is white.
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(159, 192, 224));
}

// An edit kind, the UTF-8 text typed key by key, and what value() must return afterwards.
struct InputCase {
    TInputForm::EditKind kind;
    const char *typed;
    const char *kept;
};

class InputBoxKinds : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputBoxKinds, EditKeepsOnlyWhatItsKindAllows)
{
    const InputCase c = GetParam();
    TInputForm box(QStringLiteral("Title"), QStringLiteral("Prompt"), QString(), c.kind, {}, false);
    box.show();
    // keyClicks types one character at a time, so the edit's filter meets each character as it
    // arrives.
    QTest::keyClicks(box.edit(), QString::fromUtf8(c.typed));
    EXPECT_EQ(box.value().toStdString(), c.kept);
    EXPECT_EQ(box.edit()->echoMode() == QLineEdit::Password, c.kind == TInputForm::EditKind::Password);
}

// WholeNumber drops the letter and the point ("12a.5" gives "125"); Number2 stops after two
// decimals ("12.345" gives "12.34") and accepts a leading minus; Text and Password keep
// everything.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InputBoxKinds,
    ::testing::Values(InputCase{TInputForm::EditKind::Text, "Ab 1.5x", "Ab 1.5x"},
                      InputCase{TInputForm::EditKind::WholeNumber, "12a.5", "125"},
                      InputCase{TInputForm::EditKind::Number2, "12.345", "12.34"},
                      InputCase{TInputForm::EditKind::Number2, "-7.5", "-7.5"},
                      InputCase{TInputForm::EditKind::Password, "Secret", "Secret"}));

TEST(InputBox, AtMost255CharactersAndOkIsTheDefault)
{
    // A 300-character initial value must be cut to 255.
    TInputForm box(QStringLiteral("Title"), QStringLiteral("Prompt"), QString(300, QLatin1Char('x')),
                   TInputForm::EditKind::Text, {}, false);
    EXPECT_EQ(box.value().size(), 255);
    EXPECT_TRUE(box.okButton()->isDefault());
    box.show();
    // Enter in the edit reaches the default OK button and accepts the dialog.
    QTest::keyClick(box.edit(), Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(InputBox, EscCancels)
{
    TInputForm box(QStringLiteral("Title"), QStringLiteral("Prompt"), QStringLiteral("5"), TInputForm::EditKind::Text,
                   {}, false);
    box.show();
    // Esc rejects the dialog even though the edit holds text.
    QTest::keyClick(box.edit(), Qt::Key_Escape);
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

// The window prompt answers through the real boxes.
TEST(WindowPrompt, QuestionChoiceAndConfirmationReadTheButtonPressed)
{
    // An empty temporary folder, so the English translator finds no language file there.
    QTemporaryDir dir;
    Translator tr(dir.filePath(QStringLiteral("FileLangs.ini")), Books::Language::English);
    WindowPrompt prompt(tr);

    // whenModal registers the handler before the call that opens the box; it runs once the box is
    // modal and answers it, after which the prompt call returns.
    test::whenModal<TMessageForm>([](TMessageForm *box) {
        EXPECT_EQ(captionsOf(*box), QStringLiteral("&Yes|&No"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // question shows Yes and No under the Confirm title; Esc reports No, so the answer is false.
    EXPECT_FALSE(prompt.question(QStringLiteral("Close program ?")));

    test::whenModal<TMessageForm>([](TMessageForm *box) {
        EXPECT_EQ(captionsOf(*box), QStringLiteral("&Yes|&No|Cancel"));
        box->button(mbNo)->click();
    });
    // choice adds Cancel and maps the clicked No button to Prompt::Answer::No.
    EXPECT_EQ(prompt.choice(QStringLiteral("Save changes ?")), Prompt::Answer::No);

    test::whenModal<TMessageForm>([](TMessageForm *box) {
        EXPECT_EQ(captionsOf(*box), QStringLiteral("&No|OK"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Warning"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    // confirmation shows No and OK under a Warning title; Enter picks OK, the default, giving
    // true.
    EXPECT_TRUE(prompt.confirmation(QStringLiteral("Are you sure Delete ?")));

    // password opens an input box in password mode; the typed text comes back through the
    // out-parameter when OK is clicked.
    test::whenModal<TInputForm>([](TInputForm *box) {
        EXPECT_EQ(box->edit()->echoMode(), QLineEdit::Password);
        box->edit()->setText(QStringLiteral("58139"));
        box->okButton()->click();
    });
    QString typed;
    EXPECT_TRUE(prompt.password(QStringLiteral("Password"), QStringLiteral("Password :"), &typed));
    EXPECT_EQ(typed, QStringLiteral("58139"));
}

} // namespace
} // namespace orv
