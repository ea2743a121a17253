#include "platform/speech/PhraseSpotter.h"

#include <gtest/gtest.h>

#include <limits>

using tollix::platform::PhraseSpotter;

namespace {

using Detection = PhraseSpotter::Detection;

constexpr int margin = 300;
constexpr int audioEnded = std::numeric_limits<int>::max();

// "look here" over frames 100 to 150, and what else the search heard.
struct Case
{
    const char *what;
    std::vector<Detection> others;
    int searchedFrames;
    bool heard;
};

Detection clickHere(int start, int end, int score)
{
    return {QStringLiteral("click here"), start, end, score};
}

} // namespace

TEST(PhraseSpotter, HearsAPhraseOnceNoRivalOverTheSameSoundsOutdoesItAndItHasSettled)
{
    const Detection phrase{QStringLiteral("look here"), 100, 150, -1500};
    const QSet<QString> rivals{QStringLiteral("click here")};
    const Case cases[] = {
        {"alone, after the audio ended", {}, audioEnded, true},
        {"alone, long enough ago", {}, 150 + PhraseSpotter::settleFrames, true},
        {"alone, too recently for a rival to be known",
         {},
         150 + PhraseSpotter::settleFrames - 1,
         false},
        {"a rival over its sounds, by the margin", {clickHere(96, 150, -1200)}, audioEnded, false},
        {"a rival over its sounds, by less", {clickHere(96, 150, -1201)}, audioEnded, true},
        {"a rival over its last frame", {clickHere(149, 190, -1000)}, audioEnded, false},
        {"a rival ending where it starts", {clickHere(40, 100, -1000)}, audioEnded, true},
        {"a rival starting where it ends", {clickHere(150, 200, -1000)}, audioEnded, true},
        {"another phrase far likelier",
         {{QStringLiteral("mark this"), 96, 150, -1000}},
         audioEnded,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Detection> detections{phrase};
        detections.insert(detections.end(), c.others.begin(), c.others.end());
        const QStringList heard =
            PhraseSpotter::phrasesAmong(detections, rivals, margin, c.searchedFrames);
        EXPECT_EQ(heard.contains(phrase.text), c.heard) << qPrintable(heard.join(u','));
        EXPECT_FALSE(heard.contains(QStringLiteral("click here")));
    }
}

TEST(PhraseSpotter, NamesEachPhraseOnceInTheOrderFound)
{
    const std::vector<Detection> detections{
        {QStringLiteral("here is a bug"), 10, 40, -1500},
        {QStringLiteral("mark this"), 100, 140, -1500},
        {QStringLiteral("look here"), 300, 340, -1500},
        {QStringLiteral("mark this"), 500, 530, -1400},
        clickHere(296, 340, -1100),
    };
    EXPECT_EQ(
        PhraseSpotter::phrasesAmong(detections, {QStringLiteral("click here")}, margin, audioEnded),
        (QStringList{QStringLiteral("here is a bug"), QStringLiteral("mark this")}));
}
