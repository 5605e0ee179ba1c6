/*
 * Checks AskSaveChanges, which asks "Save changes ?" through the books' prompt and calls the save
 * callback only on Yes. It returns whether the caller may go on: yes after No or a successful
 * save, no after Cancel or a refused save.
 */
#include "shell/Books.h"
#include "shell/SaveChanges.h"
#include "store/Prompt.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Answer = Prompt::Answer;

TEST(SaveChangesTest, TheAnswerDecidesWhetherToSaveAndGoOn)
{
    const struct {
        Answer answer;
        bool saves;
        bool saved;
        bool goesOn;
    } cases[] = {
        {Answer::Yes, true, true, true},
        {Answer::Yes, true, false, false}, // a refused save keeps the window
        {Answer::No, false, true, true},
        {Answer::Cancel, false, true, false},
    };
    for (const auto &c : cases) {
        ScriptedPrompt prompt;
        // Wrapping each text in angle brackets shows that the question passed through the
        // translator.
        prompt.setTranslator([](const QString &text) { return QStringLiteral("<%1>").arg(text); });
        Books books(prompt);
        prompt.queueChoice(c.answer);
        int saves = 0;
        const bool goesOn = AskSaveChanges(books, [&] {
            ++saves;
            return c.saved;
        });
        SCOPED_TRACE(int(c.answer));
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(saves, c.saves ? 1 : 0);
        EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Question), QStringList{QStringLiteral("<Save changes ?>")});
    }
}

} // namespace
} // namespace orv
