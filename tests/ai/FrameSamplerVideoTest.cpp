#include "ai/FrameSampler.h"
#include "model/FileError.h"

#include "AiTestPrinting.h"
#include "ClipMaker.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace tollix;
using tollix::test::ClipMaker;

namespace {

using Candidate = FrameSampler::Candidate;

class FrameSamplerVideoTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QList<SampledFrame> extract(const QString &clip, const QList<Candidate> &candidates,
                                qint64 maxWidth = 1280)
    {
        return FrameSampler::extractFrames(clip, candidates, maxWidth, framesFolder(),
                                           [this](const QString &text) {
                                               std::lock_guard lock(m_mutex);
                                               m_progress.append(text);
                                           })
            .result();
    }

    QString framesFolder() const { return path(QStringLiteral("capture/frames")); }
    QStringList filesInFrames() const
    {
        return QDir(framesFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList progress()
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }

private:
    QTemporaryDir m_dir;
    std::mutex m_mutex;
    QStringList m_progress;
};

QList<Candidate> everyHalfSecond(int count)
{
    QList<Candidate> candidates;
    for (int i = 0; i < count; ++i)
        candidates.append({0.5 + 0.5 * i, QStringLiteral("moment %1").arg(i), 3});
    return candidates;
}

} // namespace

TEST(SceneScan, SampleTimes)
{
    EXPECT_TRUE(FrameSampler::sceneSampleTimes(2.0, 900).isEmpty());
    EXPECT_EQ(FrameSampler::sceneSampleTimes(2.5, 900), (QList<double>{0.5, 1.0, 1.5, 2.0}));
    const QList<double> long_ = FrameSampler::sceneSampleTimes(1800, 900);
    ASSERT_EQ(long_.size(), 900);
    EXPECT_EQ(long_.mid(0, 3), (QList<double>{0.5, 2.5, 4.5}));
    EXPECT_EQ(FrameSampler::sceneSampleTimes(450, 900).size(), 899);
    // No limit on the step: the first sample still comes.
    EXPECT_EQ(FrameSampler::sceneSampleTimes(60, 0), (QList<double>{0.5}));
    EXPECT_EQ(FrameSampler::sceneSampleTimes(60, 1), (QList<double>{0.5}));
}

TEST(SceneScan, ThumbnailDifferences)
{
    const QByteArray black(640, '\0');
    const QByteArray white(640, char(255));
    QByteArray slightly = black;
    for (int i = 0; i < 128; ++i)
        slightly[i] = char(51);
    EXPECT_EQ(FrameSampler::thumbnailDifference(black, white), 1.0);
    EXPECT_EQ(FrameSampler::thumbnailDifference(white, white), 0.0);
    EXPECT_DOUBLE_EQ(FrameSampler::thumbnailDifference(slightly, black), 0.04);
    EXPECT_EQ(FrameSampler::thumbnailDifference(black, QByteArray(10, '\0')), 0.0);

    QImage frame(64, 40, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QByteArray thumbnail = FrameSampler::thumbnail(frame);
    EXPECT_EQ(thumbnail, white);
}

TEST_F(FrameSamplerVideoTest, ACutFromBlackToWhiteScoresNearOne)
{
    const QString clip = path(QStringLiteral("cut.mp4"));
    ASSERT_TRUE(ClipMaker::cut(clip, QStringLiteral("black"), 3, QStringLiteral("white"), 3));
    const QList<FrameSampler::SceneChange> changes =
        FrameSampler::detectSceneChanges(clip, 6.0, 900).result();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_DOUBLE_EQ(changes.first().time, 3.0);
    EXPECT_GT(changes.first().score, 0.95);
}

TEST_F(FrameSamplerVideoTest, IdenticalFramesAndUnreadableClipsScoreNothing)
{
    const QString clip = path(QStringLiteral("plain.mp4"));
    ASSERT_TRUE(ClipMaker::plain(clip, QStringLiteral("gray"), 6));
    EXPECT_TRUE(FrameSampler::detectSceneChanges(clip, 6.0, 900).result().isEmpty());
    EXPECT_TRUE(FrameSampler::detectSceneChanges(path(QStringLiteral("missing.mp4")), 60, 900)
                    .result()
                    .isEmpty());
}

TEST_F(FrameSamplerVideoTest, ExtractsNamedScaledFramesIntoAnEmptiedFolder)
{
    const QString clip = path(QStringLiteral("pattern.mp4"));
    ASSERT_TRUE(ClipMaker::pattern(clip, 4, 320, 200));
    ASSERT_TRUE(QDir().mkpath(framesFolder() + QStringLiteral("/old-folder")));
    QFile stale(framesFolder() + QStringLiteral("/.frame-009_00m09s0.jpg"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const QList<SampledFrame> frames = extract(clip,
                                               {{0.5, QStringLiteral("start of clip"), 2},
                                                {1.25, QString(), 20},
                                                {30.0, QStringLiteral("past the end"), 3},
                                                {3.85, QStringLiteral("end of clip"), 1}},
                                               160);

    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0].time, 0.5);
    EXPECT_EQ(frames[0].reason, QStringLiteral("start of clip"));
    EXPECT_EQ(frames[0].fileName, QStringLiteral("frame-001_00m00s5.jpg"));
    EXPECT_EQ(frames[1].fileName, QStringLiteral("frame-002_00m01s2.jpg"));
    EXPECT_EQ(frames[1].reason, QString());
    EXPECT_EQ(frames[2].fileName, QStringLiteral("frame-003_00m03s8.jpg"));
    EXPECT_EQ(filesInFrames(), (QStringList{QStringLiteral("frame-001_00m00s5.jpg"),
                                            QStringLiteral("frame-002_00m01s2.jpg"),
                                            QStringLiteral("frame-003_00m03s8.jpg")}));
    for (const SampledFrame &frame : frames) {
        const QImage image = QImage::fromData(frame.jpeg, "JPEG");
        EXPECT_EQ(image.size(), QSize(160, 100)) << frame.fileName.toStdString();
        QFile written(QDir(framesFolder()).filePath(frame.fileName));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), frame.jpeg);
    }
    // The moment past the end counts for progress but takes no file number.
    EXPECT_EQ(progress(), QStringList{QStringLiteral("Extracting frames (4/4)…")});
}

TEST_F(FrameSamplerVideoTest, ReportsProgressEveryEighthResultAndAtTheEnd)
{
    const QString clip = path(QStringLiteral("pattern.mp4"));
    ASSERT_TRUE(ClipMaker::pattern(clip, 11));
    const QList<SampledFrame> frames = extract(clip, everyHalfSecond(20));
    EXPECT_EQ(frames.size(), 20);
    EXPECT_EQ(progress(), (QStringList{QStringLiteral("Extracting frames (8/20)…"),
                                       QStringLiteral("Extracting frames (16/20)…"),
                                       QStringLiteral("Extracting frames (20/20)…")}));
    EXPECT_EQ(filesInFrames().size(), 20);
}

TEST_F(FrameSamplerVideoTest, NoCandidatesStillEmptiesTheFolder)
{
    ASSERT_TRUE(QDir().mkpath(framesFolder()));
    QFile stale(QDir(framesFolder()).filePath(QStringLiteral("frame-001_00m01s0.jpg")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(extract(path(QStringLiteral("missing.mp4")), {}).isEmpty());
    EXPECT_TRUE(QFileInfo(framesFolder()).isDir());
    EXPECT_TRUE(filesInFrames().isEmpty());
    EXPECT_TRUE(progress().isEmpty());
}

TEST_F(FrameSamplerVideoTest, AFolderThatCannotBeMadeFailsTheExtraction)
{
    QFile blocker(path(QStringLiteral("capture")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(extract(path(QStringLiteral("missing.mp4")), everyHalfSecond(2)), FileError);
}

TEST(FrameFileName, WritesNumberAndClipTime)
{
    EXPECT_EQ(FrameSampler::frameFileName(5, 72.35), QStringLiteral("frame-005_01m12s3.jpg"));
    EXPECT_EQ(FrameSampler::frameFileName(1, 3725.5), QStringLiteral("frame-001_62m05s5.jpg"));
    EXPECT_EQ(FrameSampler::frameFileName(1234, 0), QStringLiteral("frame-1234_00m00s0.jpg"));
}
