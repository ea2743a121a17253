#include "platform/media/PictureRing.h"

#include <gtest/gtest.h>

#include <future>

using tollix::platform::ffmpeg::PictureRing;

namespace {

// The test plays the encoder's part on its own thread, so that nothing waits.
TEST(PictureRing, ALiveFrameTheEncoderHasNotReachedIsReplacedAndCountedAsDropped)
{
    for (const int size : {2, 3}) {
        SCOPED_TRACE(size);
        PictureRing ring(size);
        const int first = ring.slotToFill();
        ring.publish(first);
        ASSERT_EQ(ring.nextToEncode(), first);

        // While the first is encoded, a second picture waits and a third
        // replaces it: in a slot of its own when there is one, otherwise in
        // the waiting picture's slot, taken back.
        const int second = ring.slotToFill();
        EXPECT_NE(second, first);
        ring.publish(second);
        const int third = ring.slotToFill();
        EXPECT_NE(third, first);
        EXPECT_EQ(third == second, size == 2);
        ring.publish(third);
        EXPECT_EQ(ring.dropped(), 1);

        ring.encoded();
        EXPECT_EQ(ring.nextToEncode(), third);
        ring.encoded();
        ring.resetDropped();
        EXPECT_EQ(ring.dropped(), 0);
    }
}

TEST(PictureRing, AProducerInTurnWaitsForTheEncoderAndNothingIsDropped)
{
    PictureRing ring(3);
    const std::optional<int> first = ring.slotToFillInTurn();
    ASSERT_TRUE(first);
    ring.publish(*first);
    // The next fill waits until the encoder has taken the first picture.
    auto filler = std::async(std::launch::async, [&] { return ring.slotToFillInTurn(); });
    ASSERT_EQ(ring.nextToEncode(), *first);
    const std::optional<int> second = filler.get();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    ring.publish(*second);
    EXPECT_EQ(ring.dropped(), 0);

    // A failed encoder wakes a waiting producer with nothing to fill.
    auto waiting = std::async(std::launch::async, [&] { return ring.slotToFillInTurn(); });
    ring.abandon();
    EXPECT_FALSE(waiting.get());
}

TEST(PictureRing, StoppingLetsTheEncoderFinishTheWaitingPictureUnlessItIsDropped)
{
    for (const bool dropWaiting : {false, true}) {
        SCOPED_TRACE(dropWaiting);
        PictureRing ring(3);
        const int slot = ring.slotToFill();
        ring.publish(slot);
        ring.stop(dropWaiting);
        if (!dropWaiting) {
            EXPECT_EQ(ring.nextToEncode(), slot);
        }
        EXPECT_FALSE(ring.nextToEncode());

        // Restarted, it hands pictures over again.
        ring.restart();
        const int next = ring.slotToFill();
        ring.publish(next);
        EXPECT_EQ(ring.nextToEncode(), next);
    }
}

} // namespace

// From four slots on, the picture encoded last stays out of the producer's
// reach until the next one is encoded, so the encoder can repeat it; with
// fewer, nothing is kept. A restart (a new file) lets it go.
TEST(PictureRing, KeepsThePictureEncodedLastOnlyWithFourSlotsOrMore)
{
    for (const int size : {3, 4}) {
        SCOPED_TRACE(size);
        PictureRing ring(size);
        const int first = ring.slotToFill();
        ring.publish(first);
        ASSERT_EQ(ring.nextToEncode(), first);
        EXPECT_FALSE(ring.kept());
        ring.encoded();
        if (size < 4) {
            EXPECT_FALSE(ring.kept());
            continue;
        }
        EXPECT_EQ(ring.kept(), first);

        // Pictures keep coming while the kept one is there: none is filled
        // into its slot, and none is dropped for want of a slot.
        const int second = ring.slotToFill();
        ring.publish(second);
        ASSERT_EQ(ring.nextToEncode(), second);
        const int third = ring.slotToFill();
        ring.publish(third);
        const int fourth = ring.slotToFill();
        for (const int slot : {second, third, fourth})
            EXPECT_NE(slot, first);
        EXPECT_EQ(ring.kept(), first);
        ring.encoded();
        EXPECT_EQ(ring.kept(), second);

        ring.stop(true);
        ring.restart();
        EXPECT_FALSE(ring.kept());
    }
}
