#include "ai/DuplicateTitles.h"
#include "AiTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(DuplicateTitles, JudgesTitlesByTheWordsTheyShare)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        // "doesn't" splits into "doesn" and "t": 3 of 4 words shared.
        {"Save button does not work", "save BUTTON doesn't... work!", true},
        {"Save button broken in editor", "Editor: the save-button, broken", true},
        {"Export fails on large files", "EXPORT FAILS ON LARGE FILES", true},
        // 2 shared of 4 distinct, smaller set of 3.
        {"login page crash", "login page freeze", false},
        // All four words inside a ten-word title.
        {"header title misaligned icon",
         "header title misaligned icon after resize window sidebar toggle dark mode", true},
        // 3 shared of 7 distinct.
        {"upload progress bar stuck", "upload progress bar jumps backwards weirdly", false},
        {"The it is", "  the IT is ", true},
        {"The it is", "the it was", false},
        {"", "", true},
        {"", "Crash", false},
        {"?!", "  ", false},
        {"Café menü çöker", "cafe menu coker", false},
        {"Café menü çöker", "ÇÖKER café MENÜ", true},
        {"Кнопка сохранения не работает", "кнопка сохранения не работает", true},
        {"crash 🚀 rocket", "crash🚀rocket", true},
        // Single characters are not words.
        {"x y z", "X Y Z", true},
        {"x y z", "a b c", false},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(DuplicateTitles::isSame(a, b), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(DuplicateTitles::isSame(b, a), c.same) << c.b << " | " << c.a;
    }
}

TEST(DuplicateTitles, WordsKeepLettersWithTheirMarks)
{
    // "é" written as "e" and a combining accent stays one word.
    EXPECT_EQ(DuplicateTitles::words(QStringLiteral("Re\u0301sume\u0301 of the X-ray")),
              (QSet<QString>{QStringLiteral("re\u0301sume\u0301"), QStringLiteral("ray")}));
    // A Thai letter keeps its tone mark, so the word is not broken after it.
    EXPECT_EQ(
        DuplicateTitles::words(QStringLiteral("\u0e24\u0e48\u0e17\u0e18\u0e34 crash")),
        (QSet<QString>{QStringLiteral("\u0e24\u0e48\u0e17\u0e18\u0e34"), QStringLiteral("crash")}));
}

TEST(DuplicateTitles, StopWordsAreNotWords)
{
    EXPECT_EQ(DuplicateTitles::words(QStringLiteral("The menu is not working when it opens")),
              (QSet<QString>{QStringLiteral("menu"), QStringLiteral("working"),
                             QStringLiteral("opens")}));
}

TEST(DuplicateTitles, FirstSimilarReturnsTheEarliestMatch)
{
    const QStringList titles = {QStringLiteral("Sidebar flickers"),
                                QStringLiteral("save button broken editor"),
                                QStringLiteral("Editor save button broken")};
    EXPECT_EQ(
        DuplicateTitles::firstSimilar(QStringLiteral("Broken save button in the editor"), titles),
        titles[1]);
    EXPECT_EQ(DuplicateTitles::firstSimilar(QStringLiteral("Dark mode"), titles), std::nullopt);
    EXPECT_EQ(DuplicateTitles::firstSimilar(QStringLiteral("Dark mode"), {}), std::nullopt);
}
