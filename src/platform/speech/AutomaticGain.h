#pragma once

#include <cstddef>
#include <limits>
#include <optional>

namespace tollix::platform {

// Brings quiet speech up to a working level before it is rounded to 16-bit
// samples, so that a microphone set low keeps its detail. The gain follows
// the recent peak level: it drops at once when a louder sound would go past
// the ceiling and rises slowly, up to a limit, while the sound stays quiet,
// so that pauses between words do not pump the room's noise up. Nor does a
// longer quiet: the gain never lifts the quietest recent sound, the room,
// past a low level. The recogniser tells speech from the room by how much
// louder it is, and a room raised to the level of speech sounds like speech
// throughout.
class AutomaticGain
{
public:
    // The level that peaks are brought to, as a share of full scale.
    static constexpr float targetPeak = 0.5f;
    // No sample leaves louder than this.
    static constexpr float ceiling = 0.98f;
    // The most the gain raises a signal (about 30 dB).
    static constexpr float maxGain = 32.0f;
    // The loudest the gain makes the room between words (about -34 dBFS in
    // peaks of 10 ms), as loud as recordings of speech at an ordinary level
    // have it.
    static constexpr float roomCeiling = 0.02f;

    explicit AutomaticGain(int sampleRate);

    // Scales mono samples in place; the gain carries over between calls.
    void apply(float *samples, std::size_t count);

private:
    void applyBlock(float *samples, std::size_t count);
    float roomLevel(float blockPeak);

    std::size_t m_blockFrames;
    std::size_t m_roomWindowBlocks;
    // How much the remembered peak falls and the gain may rise per block.
    float m_peakFall;
    float m_gainRise;
    float m_peak = 0;
    // The room's level: the quietest block's peak in this window and the one
    // before, so that a louder room counts within two windows and the short
    // quiet between words keeps it down while someone talks.
    float m_roomNow = std::numeric_limits<float>::infinity();
    float m_roomBefore = std::numeric_limits<float>::infinity();
    std::size_t m_roomBlocks = 0;
    float m_lastRoom = std::numeric_limits<float>::infinity();
    // Set by the first block at once, without a ramp.
    std::optional<float> m_gain;
};

} // namespace tollix::platform
