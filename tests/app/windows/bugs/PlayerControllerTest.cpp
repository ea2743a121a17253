#include "ui/detail/PlayerController.h"
#include "ports/PlayerFakeBackend.h"
#include "support/ManualClock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeMediaBackend;

namespace {

class Player : public ::testing::Test
{
protected:
    Player()
    {
        auto fake = std::make_unique<FakeMediaBackend>();
        backend = fake.get();
        player = std::make_unique<PlayerController>(std::move(fake), clock);
    }

    // A 30 s clip loaded and ready.
    void loadClip(double duration = 30)
    {
        player->load(QStringLiteral("/clips/a.mp4"), duration, QSize(1920, 1080));
        backend->becomeReady(duration);
    }

    test::ManualClock clock;
    FakeMediaBackend *backend = nullptr;
    std::unique_ptr<PlayerController> player;
};

TEST_F(Player, SeeksAreClampedToTheClip)
{
    // Before the length is known every seek lands on 0.
    player->seek(12, true);
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(backend->seeks.last().seconds, 0);

    loadClip();
    struct Case
    {
        double target;
        bool exact;
        double expected;
    };
    const Case cases[] = {
        {-3, true, 0}, {12.5, false, 12.5}, {45, true, 30}, {std::nan(""), true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        player->seek(c.target, c.exact);
        EXPECT_EQ(player->currentTime(), c.expected);
        EXPECT_EQ(backend->seeks.last().seconds, c.expected);
        EXPECT_EQ(backend->seeks.last().exact, c.exact);
    }
}

TEST_F(Player, LoadingTakesTheCallersValuesUntilTheFileSaysBetter)
{
    QSignalSpy durations(player.get(), &PlayerController::durationChanged);
    player->load(QStringLiteral("/clips/a.mp4"), 28.0, QSize(0, 0));
    EXPECT_EQ(player->duration(), 28);
    EXPECT_EQ(player->videoSize(), QSize(0, 0)) << "a size of width 0 is no size";
    EXPECT_FALSE(player->isReady());

    backend->becomeReady(30.04, QSize(1280, 720));
    EXPECT_TRUE(player->isReady());
    EXPECT_DOUBLE_EQ(player->duration(), 30.04);
    EXPECT_EQ(player->videoSize(), QSize(1280, 720));

    // The same file again changes nothing.
    player->seek(10, true);
    const qsizetype before = durations.size();
    player->load(QStringLiteral("/clips/a.mp4"), 28.0, QSize(640, 360));
    EXPECT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(player->currentTime(), 10);
    EXPECT_EQ(player->videoSize(), QSize(1280, 720));
    EXPECT_EQ(durations.size(), before);

    // A failed file leaves the caller's values.
    player->load(QStringLiteral("/clips/b.mp4"), 12.0, QSize(800, 600));
    EXPECT_FALSE(player->isReady());
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(player->duration(), 12);
    EXPECT_EQ(player->videoSize(), QSize(800, 600));
}

TEST_F(Player, AClipWrittenAgainUnderTheSameNameIsLoadedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("first");
    file.close();
    player->load(path, 10.0);
    player->load(path, 10.0);
    EXPECT_EQ(backend->opened.size(), 1);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("exported again, longer");
    file.close();
    player->load(path, 10.0);
    EXPECT_EQ(backend->opened.size(), 2);
}

TEST_F(Player, TrimMovesAPlayheadOutsideItToItsStart)
{
    loadClip();
    struct Case
    {
        double playhead, start, end;
        double trimStart;
        std::optional<double> seekTo;
    };
    const Case cases[] = {
        {12, -1, 10, 0, 0}, // start raised to 0; playhead after the end
        {4, -1, 10, 0, {}}, // inside: no seek
        {1, 5, 20, 5, 5},   // before the start
        {12, 5, 5, 5, {}},  // an empty range is no trim
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playhead);
        player->seek(c.playhead, true);
        const qsizetype seeks = backend->seeks.size();
        player->setTrim(c.start, c.end);
        EXPECT_EQ(player->trimStart(), c.trimStart);
        EXPECT_EQ(player->trimEnd(), c.end);
        if (c.seekTo) {
            ASSERT_EQ(backend->seeks.size(), seeks + 1);
            EXPECT_EQ(backend->seeks.last().seconds, *c.seekTo);
            EXPECT_TRUE(backend->seeks.last().exact);
        } else {
            EXPECT_EQ(backend->seeks.size(), seeks);
        }
    }
}

TEST_F(Player, PlayAndPause)
{
    loadClip();
    QSignalSpy playing(player.get(), &PlayerController::isPlayingChanged);
    player->seek(10, true);
    player->togglePlay();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(backend->playing);
    EXPECT_EQ(player->currentTime(), 10) << "play in the middle does not rewind";

    player->handleTick(10.5);
    EXPECT_EQ(player->currentTime(), 10.5);
    player->togglePlay();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(backend->playing);
    player->pause();
    EXPECT_EQ(playing.size(), 2) << "pausing a paused player announces nothing";

    // Back and forward pause, and clamp to the clip.
    player->play();
    player->seek(3, true);
    player->step(-5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    player->seek(27, true);
    player->step(5);
    EXPECT_EQ(player->currentTime(), 30);
    EXPECT_TRUE(backend->seeks.last().exact);
}

TEST_F(Player, PlayAtTheEndOfTheRangeStartsItOver)
{
    loadClip();
    struct Case
    {
        double trimStart, trimEnd, playhead, expected;
    };
    const Case cases[] = {
        {2, 8, 7.96, 2},  // within 0.05 s of the trim end
        {2, 8, 7.9, 7.9}, // not yet
        {0, 0, 30, 0},    // untrimmed, at the clip's end
        {5, 5, 30, 5},    // an empty range rewinds to its clamped start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playhead);
        player->pause();
        player->setTrim(c.trimStart, c.trimEnd);
        player->seek(c.playhead, true);
        player->play();
        EXPECT_EQ(player->currentTime(), c.expected);
        EXPECT_TRUE(player->isPlaying());
    }
}

TEST_F(Player, PlaybackLoopsInsideANarrowTrim)
{
    loadClip();
    player->setTrim(2, 8);
    player->play();
    player->handleTick(5);
    EXPECT_EQ(player->currentTime(), 5);
    player->handleTick(7.96);
    EXPECT_EQ(player->currentTime(), 7.96);
    player->handleTick(7.97);
    EXPECT_EQ(player->currentTime(), 2) << "the tick near the end loops back";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(backend->seeks.last().seconds, 2);
    EXPECT_TRUE(backend->seeks.last().exact);

    // A range as long as the clip (within 0.1 s) plays to the end and stops.
    for (const auto &range : {std::pair{0.0, 30.0}, std::pair{0.05, 30.0}}) {
        player->setTrim(range.first, range.second);
        player->seek(29, true);
        player->play();
        player->handleTick(29.99);
        EXPECT_EQ(player->currentTime(), 29.99);
        backend->at = 0; // some backends report 0 once the file ended
        backend->reachEnd();
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->currentTime(), 30) << "the playhead stays at the end";
        player->play();
        EXPECT_EQ(player->currentTime(), range.first) << "play after the end starts over";
        player->pause();
    }
}

TEST_F(Player, ScrubbingHoldsThePlayheadUntilItEnds)
{
    loadClip();
    player->play();
    player->beginScrub();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->isScrubbing());
    player->scrubTo(12);
    EXPECT_FALSE(backend->seeks.last().exact) << "scrub moves seek loosely";

    clock.advance(1.0);
    player->handleTick(3);
    EXPECT_EQ(player->currentTime(), 12) << "a late tick does not pull the playhead back";
    player->endScrub();
    EXPECT_FALSE(player->isScrubbing());
    EXPECT_EQ(backend->seeks.last().seconds, 12);
    EXPECT_TRUE(backend->seeks.last().exact);

    // A scrub whose end never comes is over 1.5 s after its last move.
    player->beginScrub();
    player->scrubTo(20);
    clock.advance(1.4);
    player->handleTick(4);
    EXPECT_EQ(player->currentTime(), 20);
    clock.advance(0.2);
    player->handleTick(4);
    EXPECT_FALSE(player->isScrubbing());
    EXPECT_EQ(player->currentTime(), 4);
}

TEST_F(Player, TheEndOfAPausedPlayerChangesNothing)
{
    loadClip();
    player->seek(10, true);
    QSignalSpy playing(player.get(), &PlayerController::isPlayingChanged);
    backend->reachEnd();
    EXPECT_EQ(player->currentTime(), 10);
    EXPECT_TRUE(playing.isEmpty());
}

} // namespace
