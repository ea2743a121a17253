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
