#include "capture/AudioTapSink.h"

#include "AudioFakes.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::ManualClock;

namespace {

class CountingTask final : public platform::SpeechRecognitionTask
{
public:
    void append(const platform::AudioBuffer &) override { ++buffers; }
    void endAudio() override {}
    void cancel() override {}
    int buffers = 0;
};

class CountingFile final : public platform::AudioFileWriter
{
public:
    explicit CountingFile(bool fails = false) : m_fails(fails) {}
    bool write(const platform::AudioBuffer &) override
    {
        ++writes;
        return !m_fails;
    }
    void close() override {}
    int writes = 0;

private:
    bool m_fails;
};

void append(AudioTapSink &sink, float value, qsizetype frames = 2048)
{
    std::vector<float> samples(size_t(frames), value);
    sink.append(platform::AudioBuffer{samples.data(), frames, {48000, 1}});
}

TEST(AudioTapSink, LevelRisesAtOnceAndDecaysPerBuffer)
{
    ManualClock clock;
    AudioTapSink sink(clock);
    struct Step
    {
        float sample;
        float level;
    };
    const Step steps[] = {{0.5f, 0.5f}, {0.0f, 0.3f}, {0.0f, 0.18f}, {0.4f, 0.4f}, {0.1f, 0.24f}};
    for (const Step &step : steps) {
        append(sink, step.sample);
        EXPECT_NEAR(sink.level(), step.level, 1e-5) << "after a buffer of " << step.sample;
    }
    sink.reset();
    EXPECT_EQ(sink.level(), 0.0f);
}

TEST(AudioTapSink, StartHostWaitsForAFileWhileEveryBufferMovesTheLatestTime)
{
    ManualClock clock(QDateTime::currentDateTimeUtc(), 100.0);
    AudioTapSink sink(clock);
    append(sink, 0.1f);
    EXPECT_EQ(sink.lastAppendHost(), 100.0);
    EXPECT_EQ(sink.startHost(), std::nullopt);

    clock.advance(1.0);
    sink.setFile(std::make_shared<CountingFile>());
    append(sink, 0.1f);
    clock.advance(1.0);
    append(sink, 0.1f);
    EXPECT_EQ(sink.startHost(), 101.0);
    EXPECT_EQ(sink.lastAppendHost(), 102.0);

    sink.reset();
    EXPECT_EQ(sink.startHost(), std::nullopt);
    EXPECT_EQ(sink.lastAppendHost(), std::nullopt);
}

TEST(AudioTapSink, EmptyBufferKeepsTheLevelButStillReachesRequestAndFile)
{
    ManualClock clock;
    AudioTapSink sink(clock);
    auto task = std::make_shared<CountingTask>();
    auto file = std::make_shared<CountingFile>();
    sink.setRequest(task);
    sink.setFile(file);
    append(sink, 0.5f);
    clock.advance(0.5);
    append(sink, 0.0f, 0);
    EXPECT_NEAR(sink.level(), 0.5f, 1e-6);
    EXPECT_EQ(sink.lastAppendHost(), clock.hostTime());
    EXPECT_EQ(task->buffers, 2);
    EXPECT_EQ(file->writes, 2);
}

TEST(AudioTapSink, FailingWritesAreRememberedAndDoNotStarveRecognition)
{
    ManualClock clock;
    AudioTapSink sink(clock);
    auto task = std::make_shared<CountingTask>();
    auto file = std::make_shared<CountingFile>(true);
    sink.setRequest(task);
    sink.setFile(file);
    append(sink, 0.1f);
    append(sink, 0.1f);
    EXPECT_EQ(task->buffers, 2);
    EXPECT_EQ(file->writes, 2);
    EXPECT_TRUE(sink.writeFailed());
    sink.reset();
    EXPECT_FALSE(sink.writeFailed());
}

} // namespace
