// Plays on the test services' sound server, whose default output is a null
// sink: what is played is seen as the server's playback streams.

#include "platform/audio/SoundFilePlayer.h"
#include "platform/audio/AudioFileWriter.h"

#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tollix;
using platform::SoundFilePlayer;
using test::pactl;

namespace {

// Whether the server plays a stream of this program's now.
bool serverPlaysOurs()
{
    const std::optional<QByteArray> streams =
        pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    return streams &&
           streams->contains(QByteArray("application.process.id = \"") +
                             QByteArray::number(QCoreApplication::applicationPid()) + '"');
}

// An AAC file of a quiet tone lasting seconds.
QString writeTone(const QTemporaryDir &folder, double seconds)
{
    const QString path = folder.filePath(QStringLiteral("note.m4a"));
    const platform::AudioFormat format{16000, 1};
    auto file = platform::openAacFile(path, format);
    std::vector<float> samples(1600);
    for (qsizetype written = 0; written < qsizetype(seconds * format.sampleRate);
         written += qsizetype(samples.size())) {
        for (size_t index = 0; index < samples.size(); ++index)
            samples[index] =
                0.1f * float(std::sin(2 * M_PI * 440 * double(written + qsizetype(index)) /
                                      format.sampleRate));
        file->write({samples.data(), qsizetype(samples.size()), format});
    }
    file->close();
    return path;
}

} // namespace

TEST(SoundFilePlayer, PlaysToTheEndOrUntilStopped)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir folder;
    {
        SoundFilePlayer short_(writeTone(folder, 0.5), 0);
        EXPECT_TRUE(short_.isPlaying());
        EXPECT_TRUE(test::waitFor([&] { return !short_.isPlaying(); })) << "ends with the sound";
    }

    // A minute of sound: heard on the server until stopped, and gone after.
    const QString minute = writeTone(folder, 60);
    SoundFilePlayer player(minute, 0);
    ASSERT_TRUE(test::waitFor(serverPlaysOurs));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(test::waitFor([] { return !serverPlaysOurs(); }));

    // Started near its end, it ends long before the minute would.
    SoundFilePlayer late(minute, 59.5);
    EXPECT_TRUE(test::waitFor([&] { return !late.isPlaying(); }));
}

TEST(SoundFilePlayer, AFileThatCannotBePlayedEndsAtOnce)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.m4a"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound at all");
    file.close();
    for (const QString &path : {broken, folder.filePath(QStringLiteral("missing.m4a"))}) {
        SoundFilePlayer player(path, 0);
        EXPECT_TRUE(test::waitFor([&] { return !player.isPlaying(); })) << path.toStdString();
    }
}
