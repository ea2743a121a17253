#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileWriter.h"

#include "AudioFileProbe.h"
#include "support/FolderSnapshot.h"
#include "support/TestFiles.h"

#include <QFile>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tollix;
using tollix::test::AudioFileProbe;

namespace {

// Writes seconds of a 440 Hz tone in buffers of 2048 frames.
void writeTone(platform::AudioFileWriter &writer, platform::AudioFormat format, double seconds)
{
    const qsizetype total = qsizetype(seconds * format.sampleRate);
    std::vector<float> samples;
    for (qsizetype done = 0; done < total;) {
        const qsizetype frames = std::min<qsizetype>(2048, total - done);
        samples.assign(size_t(frames * format.channels), 0.0f);
        for (qsizetype i = 0; i < frames; ++i)
            for (int c = 0; c < format.channels; ++c)
                samples[size_t(i * format.channels + c)] =
                    float(0.3 * std::sin(2 * std::numbers::pi * 440.0 * double(done + i) /
                                         format.sampleRate));
        ASSERT_TRUE(writer.write({samples.data(), frames, format}));
        done += frames;
    }
}

TEST(AacFileWriter, WritesAacInMpeg4ThatPlayersRead)
{
    struct Case
    {
        platform::AudioFormat format;
        double seconds;
    };
    const Case cases[] = {{{48000, 1}, 1.5}, {{44100, 2}, 0.7}, {{16000, 1}, 3.0}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.sampleRate);
        const QString path = dir.filePath(QStringLiteral("note-%1.m4a").arg(c.format.sampleRate));
        auto writer = platform::openAacFile(path, c.format);
        writeTone(*writer, c.format, c.seconds);
        writer->close();
        const AudioFileProbe probe = AudioFileProbe::of(path);
        EXPECT_EQ(probe.codec, "aac");
        EXPECT_EQ(probe.sampleRate, c.format.sampleRate);
        EXPECT_EQ(probe.channels, c.format.channels);
        EXPECT_NEAR(probe.duration, c.seconds, 0.1);
    }
}

TEST(AacFileWriter, RefusesWhatItCannotWrite)
{
    QTemporaryDir dir;
    EXPECT_THROW(
        platform::openAacFile(dir.filePath(QStringLiteral("missing/folder/a.m4a")), {48000, 1}),
        platform::AudioError);
    EXPECT_THROW(platform::openAacFile(dir.filePath(QStringLiteral("b.m4a")), {0, 1}),
                 platform::AudioError);
    EXPECT_THROW(platform::openAacFile(dir.filePath(QStringLiteral("c.m4a")), {48000, 6}),
                 platform::AudioError);
}

// A voice note or narration file whose name a link holds is refused, and the
// file the link leads to keeps its bytes.
TEST(AacFileWriter, RefusesALinkWhereTheFileBelongs)
{
    QTemporaryDir library;
    QTemporaryDir outside;
    test::writeTestFile(outside.filePath(QStringLiteral("notes.txt")), "the user's notes");
    const test::FolderSnapshot before = test::FolderSnapshot::of(outside.path());
    const QString path = library.filePath(QStringLiteral("voice-note.m4a"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("notes.txt")), path));

    try {
        platform::openAacFile(path, {48000, 1});
        ADD_FAILURE() << "the link was followed";
    } catch (const platform::AudioError &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("symbolic link")))
            << error.description().toStdString();
    }
    const test::FolderSnapshot after = test::FolderSnapshot::of(outside.path());
    EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
}

TEST(AacFileWriter, ShortRecordingStillMakesAReadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.m4a"));
    {
        auto writer = platform::openAacFile(path, {48000, 1});
        writeTone(*writer, {48000, 1}, 0.01);
    }
    EXPECT_EQ(AudioFileProbe::of(path).codec, "aac");
}

} // namespace
