#pragma once

// Internal to the video layer: the hand-over of pictures from the thread
// that fills them to the thread that encodes them.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace tollix::platform::ffmpeg {

// Keeps track of which slot of a ring of pictures is being encoded and which
// one waits for the encoder; the filler owns every other slot. At most one
// picture waits: a newer one takes its place, and the one it replaced counts
// as dropped. With two slots the filler may have to take the waiting picture
// back to fill it anew; with three it never does. From four slots on, the
// ring also keeps the picture encoded last until the next one is, so that
// the encoder can repeat it where the producer left ticks out. Thread-safe.
class PictureRing
{
public:
    // size is at least 2.
    explicit PictureRing(int size);

    // A slot to fill, for a live producer: a free one, or else the waiting
    // one, taken back (and counted as dropped).
    int slotToFill();
    // A slot to fill once no picture waits, for a producer whose every
    // picture must be encoded; none when the ring was abandoned.
    std::optional<int> slotToFillInTurn();
    // Hands a filled slot to the encoder; a picture still waiting is dropped.
    void publish(int slot);

    // For the encoder: the waiting slot, once there is one; none once the
    // ring is stopping and nothing waits.
    std::optional<int> nextToEncode();
    // The encoder is done with the slot it took.
    void encoded();
    // The slot of the picture encoded last, while the ring keeps it: only
    // the encoder reads it, and no producer fills it in the meantime.
    std::optional<int> kept() const;

    // Lets the encoder finish: it still takes the waiting picture unless
    // dropWaiting is set, then nextToEncode gives none.
    void stop(bool dropWaiting);
    // Ready to hand over pictures again after stop; the kept picture is
    // let go (a new file starts without it).
    void restart();
    // Drops the waiting picture and wakes a producer waiting in turn: the
    // encoder has failed.
    void abandon();

    // Pictures dropped since the count was last reset.
    qint64 dropped() const;
    void resetDropped();

private:
    int freeSlot() const;

    const int m_size;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = -1;
    int m_encoding = -1;
    int m_kept = -1;
    bool m_stopping = false;
    bool m_abandoned = false;
    qint64 m_dropped = 0;
};

} // namespace tollix::platform::ffmpeg
