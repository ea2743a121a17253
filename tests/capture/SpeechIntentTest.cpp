#include "capture/SpeechIntent.h"

#include <gtest/gtest.h>

namespace SpeechIntentClassifier = tollix::SpeechIntentClassifier;
using tollix::SpeechIntent;

namespace {

struct ClassifyCase
{
    const char *text;
    SpeechIntent intent;
    double confidence;
};

class SpeechIntentClassify : public ::testing::TestWithParam<ClassifyCase>
{};

TEST_P(SpeechIntentClassify, GivesIntentAndConfidence)
{
    const ClassifyCase &c = GetParam();
    const auto result = SpeechIntentClassifier::classify(QString::fromUtf8(c.text));
    EXPECT_EQ(result.intent, c.intent) << c.text;
    EXPECT_NEAR(result.confidence, c.confidence, 1e-9) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, SpeechIntentClassify,
    ::testing::Values(ClassifyCase{"Okay so the save button is broken", SpeechIntent::bug, 0.9},
                      ClassifyCase{"This should be bigger", SpeechIntent::improvement, 0.95},
                      ClassifyCase{"Found a bug", SpeechIntent::bug, 0.95},
                      ClassifyCase{"Look here", SpeechIntent::bug, 0.65},
                      ClassifyCase{"Let me click save", SpeechIntent::chatter, 0.2},
                      ClassifyCase{"I'm going to show the crash", SpeechIntent::chatter, 0.2},
                      ClassifyCase{"Hmm", SpeechIntent::chatter, 0.2},
                      ClassifyCase{"The header text is purple", SpeechIntent::improvement, 0.35},
                      ClassifyCase{"Add a dark mode", SpeechIntent::feature, 0.9},
                      ClassifyCase{"The debugger hangs", SpeechIntent::bug, 0.9},
                      ClassifyCase{"Wrong color", SpeechIntent::bug, 0.7},
                      // Upper case and leading space change nothing.
                      ClassifyCase{"   OKAY, SO THE SAVE BUTTON IS BROKEN", SpeechIntent::bug, 0.9},
                      // Overlapping phrases both count: "too slow" and "slow".
                      ClassifyCase{"the list is too slow", SpeechIntent::bug, 0.9},
                      // Two words without a phrase are too little to be anything.
                      ClassifyCase{"purple header", SpeechIntent::chatter, 0.2},
                      // Digits are not words.
                      ClassifyCase{"the 42 99", SpeechIntent::chatter, 0.2},
                      // One feature phrase against two improvement phrases.
                      ClassifyCase{"add a margin and padding", SpeechIntent::improvement,
                                   0.5 + 0.4 * 2 / 3}));

TEST(SpeechIntentNormalized, DropsLeadingFillersOnly)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Okay, so the button is broken", "the button is broken"},
        {"Okay", ""},
        {"  um... uh, well!  The menu  ", "The menu"},
        {"Also the title", "the title"},
        {"Alsoran is a word", "Alsoran is a word"},
        {"Okayish", "Okayish"},
        {"so;the list", "so;the list"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SpeechIntentClassifier::normalized(QString::fromUtf8(text)),
                  QString::fromUtf8(expected))
            << text;
}

TEST(SpeechIntentChatter, MatchesWholePhraseOrPhraseAndSpace)
{
    EXPECT_TRUE(SpeechIntentClassifier::isChatter("Now I open the menu"));
    EXPECT_TRUE(SpeechIntentClassifier::isChatter("next"));
    EXPECT_TRUE(SpeechIntentClassifier::isChatter("Okay, let me try the export"));
    EXPECT_FALSE(SpeechIntentClassifier::isChatter("nextcloud is broken"));
    EXPECT_FALSE(SpeechIntentClassifier::isChatter("the menu is stuck"));
}

TEST(SpeechIntentText, RawValuesAreCaseNames)
{
    EXPECT_EQ(tollix::toText(SpeechIntent::improvement), "improvement");
    EXPECT_EQ(tollix::fromText<SpeechIntent>(u"chatter"), SpeechIntent::chatter);
    EXPECT_EQ(tollix::fromText<SpeechIntent>(u"Bug"), std::nullopt);
}

} // namespace
