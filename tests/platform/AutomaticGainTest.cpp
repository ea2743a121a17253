#include "platform/speech/AutomaticGain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using tollix::platform::AutomaticGain;

namespace {

constexpr int rate = 16000;
constexpr size_t leadIn = rate;
constexpr size_t wordLength = rate / 5;
constexpr size_t gapLength = rate / 10;
constexpr int words = 10;

// A second of the room alone (or none), then ten "words" of a 300 Hz tone
// with the given peak, each followed by a short gap, all over the room's
// noise.
std::vector<float> talkInARoom(float voicePeak, float roomPeak, size_t leadIn = ::leadIn)
{
    std::vector<float> samples(leadIn + words * (wordLength + gapLength));
    uint32_t state = 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = roomPeak * (float(state >> 8) / float(1u << 24) * 2 - 1);
        const size_t sinceLeadIn = i - std::min(i, leadIn);
        const bool talking = i >= leadIn && sinceLeadIn % (wordLength + gapLength) < wordLength;
        const float voice =
            talking ? voicePeak * float(std::sin(2 * std::numbers::pi * 300 * double(i) / rate))
                    : 0.0f;
        samples[i] = voice + noise;
    }
    return samples;
}

float peakOf(const std::vector<float> &samples, size_t from, size_t to)
{
    float peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

struct LevelCase
{
    const char *name;
    float voicePeak;
    float roomPeak;
    // The peak of the last word with the room under it, once the gain has
    // settled.
    float settledMin;
    float settledMax;
};

class AutomaticGainLevels : public ::testing::TestWithParam<LevelCase>
{};

TEST_P(AutomaticGainLevels, BringsTheVoiceTowardsTheTargetButNotTheRoomPastItsCeiling)
{
    const LevelCase &c = GetParam();
    AutomaticGain gain(rate);
    std::vector<float> samples = talkInARoom(c.voicePeak, c.roomPeak);
    // In microphone-sized pieces, as the recogniser gets them.
    for (size_t offset = 0; offset < samples.size(); offset += 683)
        gain.apply(samples.data() + offset, std::min<size_t>(683, samples.size() - offset));

    EXPECT_LE(peakOf(samples, 0, samples.size()), AutomaticGain::ceiling) << c.name;
    const size_t lastWord = samples.size() - wordLength - gapLength;
    const float settled = peakOf(samples, lastWord, lastWord + wordLength);
    EXPECT_GE(settled, c.settledMin) << c.name;
    EXPECT_LE(settled, c.settledMax) << c.name;
    // A room already louder than the ceiling stays as loud, no louder.
    const float roomMax = std::max(c.roomPeak, AutomaticGain::roomCeiling) * 1.25f;
    EXPECT_LE(peakOf(samples, 0, leadIn), roomMax) << c.name << ": before the first word";
    EXPECT_LE(peakOf(samples, lastWord + wordLength, samples.size()), roomMax)
        << c.name << ": after the last word";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AutomaticGainLevels,
    ::testing::Values(
        // 30 dB down in a quiet room: raised to the target.
        LevelCase{"quiet", 0.0158f, 0.0002f, 0.4f, 0.55f},
        // 60 dB down in silence: raised by the most the gain allows, no further.
        LevelCase{"very quiet", 0.001f, 0.0f, 0.001f * AutomaticGain::maxGain * 0.9f,
                  0.001f * AutomaticGain::maxGain * 1.01f},
        LevelCase{"normal", 0.5f, 0.002f, 0.45f, 0.55f},
        // Past full scale: brought down at once, never clipped above the ceiling.
        LevelCase{"clipping", 1.5f, 0.002f, 0.45f, 0.55f},
        // A room as loud as the ceiling: raising the voice would raise the room
        // between words to the level of speech, so the voice stays as it is.
        LevelCase{"normal in a noisy room", 0.1f, 0.02f, 0.1f, 0.15f},
        // 30 dB down with the room 10 dB under its ceiling: raised by about those
        // 10 dB (the peaks here are the voice's and the room's together).
        LevelCase{"quiet in a noisy room", 0.0158f, 0.0063f, 0.06f, 0.09f},
        // A room louder than the ceiling is not made quieter either.
        LevelCase{"loud room", 0.3f, 0.05f, 0.3f, 0.36f}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Someone already talking when the microphone opens: the first word is taken
// for the room until the gap after it shows the room far quieter, and the
// second word is raised as the last.
TEST(AutomaticGain, RaisesAQuietVoiceHeardBeforeTheRoomFromItsSecondWord)
{
    AutomaticGain gain(rate);
    std::vector<float> samples = talkInARoom(0.0158f, 0.0002f, 0);
    gain.apply(samples.data(), samples.size());
    const size_t secondWord = wordLength + gapLength;
    EXPECT_GE(peakOf(samples, secondWord, secondWord + wordLength), 0.4f);
}

TEST(AutomaticGain, SilenceStaysSilent)
{
    AutomaticGain gain(rate);
    std::vector<float> samples(size_t(rate), 0.0f);
    gain.apply(samples.data(), samples.size());
    EXPECT_EQ(peakOf(samples, 0, samples.size()), 0.0f);
}

} // namespace
