#include "platform/speech/AutomaticGain.h"

#include <algorithm>
#include <cmath>

namespace tollix::platform {

namespace {

// 10 ms blocks; the peak halves in 2 s, the gain doubles at most in half a
// second and the room is the quietest of the last 2 to 4 s.
constexpr double blockSeconds = 0.01;
constexpr double peakHalfLife = 2.0;
constexpr double gainDoubling = 0.5;
constexpr double roomWindowSeconds = 2.0;

} // namespace

AutomaticGain::AutomaticGain(int sampleRate)
    : m_blockFrames(std::max<std::size_t>(1, std::size_t(sampleRate * blockSeconds))),
      m_roomWindowBlocks(std::size_t(roomWindowSeconds / blockSeconds)),
      m_peakFall(float(std::pow(0.5, blockSeconds / peakHalfLife))),
      m_gainRise(float(std::pow(2.0, blockSeconds / gainDoubling)))
{}

void AutomaticGain::apply(float *samples, std::size_t count)
{
    for (std::size_t offset = 0; offset < count; offset += m_blockFrames)
        applyBlock(samples + offset, std::min(m_blockFrames, count - offset));
}

float AutomaticGain::roomLevel(float blockPeak)
{
    if (m_roomBlocks == m_roomWindowBlocks) {
        m_roomBefore = m_roomNow;
        m_roomNow = std::numeric_limits<float>::infinity();
        m_roomBlocks = 0;
    }
    ++m_roomBlocks;
    m_roomNow = std::min(m_roomNow, blockPeak);
    return std::min(m_roomNow, m_roomBefore);
}

void AutomaticGain::applyBlock(float *samples, std::size_t count)
{
    float blockPeak = 0;
    for (std::size_t i = 0; i < count; ++i)
        blockPeak = std::max(blockPeak, std::abs(samples[i]));
    m_peak = std::max(blockPeak, m_peak * m_peakFall);
    const float room = roomLevel(blockPeak);

    const float forPeak = m_peak > 0 ? std::min(targetPeak / m_peak, maxGain) : maxGain;
    // A room already louder than the ceiling is left as it is, not lowered.
    const float forRoom = room > 0 ? std::max(1.0f, roomCeiling / room) : maxGain;
    const float wanted = std::min(forPeak, forRoom);
    const float from = m_gain.value_or(wanted);
    // A room far quieter than it seemed means the first sounds were the
    // voice, not the room: the gain goes up at once, not slowly over the
    // first words.
    const bool roomFell = room < m_lastRoom * 0.5f;
    m_lastRoom = room;
    const float next = roomFell ? wanted : std::min(wanted, from * m_gainRise);
    // Ramped across the block so the change makes no click.
    const float step = (next - from) / float(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float gain = from + step * float(i + 1);
        samples[i] = std::clamp(samples[i] * gain, -ceiling, ceiling);
    }
    m_gain = next;
}

} // namespace tollix::platform
