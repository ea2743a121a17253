// The segments a run left in the buffer come back on the wall clock, and a
// capture marked then gets the segments its export would have taken.

#include "VideoTestSupport.h"

#include "capture/LeftoverSegments.h"
#include "capture/SegmentWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

using namespace tollix;
using test::syntheticFrame;

namespace {

constexpr double wallStart = 1'767'225'600; // 2026-01-01, in seconds since the epoch

// Two-second segments, as the recorder writes them, each made to end (by
// its modification time) where the earlier run's clock says.
QList<QString> writeSegments(const QString &folder, int count)
{
    auto store = std::make_shared<SegmentStore>();
    SegmentWriter::Settings settings;
    settings.directory = folder;
    settings.segmentSeconds = 2.0;
    settings.fps = 10;
    SegmentWriter writer(settings, store, test::everyFrame());
    for (int frame = 0; frame <= count * 20; ++frame)
        writer.append(syntheticFrame(QSize(320, 240), Qt::red, frame), frame / 10.0);
    writer.finalize();
    QList<QString> files;
    for (const SegmentInfo &segment : store->segments(-1e9, 1e9)) {
        const double end = wallStart + segment.endHost + 0.1;
        const utimbuf times{time_t(end), time_t(end)};
        ::utime(QFile::encodeName(segment.url).constData(), &times);
        files.append(segment.url);
    }
    return files;
}

} // namespace

TEST(LeftoverSegments, WholeSegmentsComeBackOnTheWallClockAndTheRestIsLeftOut)
{
    QTemporaryDir buffer;
    const QList<QString> written = writeSegments(buffer.path(), 3);
    ASSERT_EQ(written.size(), 3);
    // The segment being written when the run ended, a link and a hidden file.
    QFile cut(buffer.filePath(QStringLiteral("seg-CUT.mp4")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray(4096, '\0'));
    cut.close();
    ASSERT_TRUE(QFile::link(written.first(), buffer.filePath(QStringLiteral("seg-LINK.mp4"))));
    ASSERT_TRUE(QFile::copy(written.first(), buffer.filePath(QStringLiteral(".seg-HIDDEN.mp4"))));

    const QList<SegmentInfo> segments = LeftoverSegments::read(buffer.path());
    ASSERT_EQ(segments.size(), 3);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(written.contains(segments[i].url));
        EXPECT_NEAR(segments[i].endHost, wallStart + 2.0 * (i + 1), 1.1);
        EXPECT_NEAR(segments[i].endHost - segments[i].startHost, 2.0, 0.2);
        EXPECT_EQ(segments[i].width, 320);
        if (i > 0) {
            EXPECT_LT(segments[i - 1].startHost, segments[i].startHost);
        }
    }
}

TEST(LeftoverSegments, AMarkTakesWhatItsExportWouldHaveTaken)
{
    QList<SegmentInfo> segments;
    for (int i = 0; i < 5; ++i) {
        SegmentInfo segment;
        segment.id = QUuid::createUuid();
        segment.url = QStringLiteral("seg-%1.mp4").arg(i);
        segment.startHost = wallStart + 10.0 * i;
        segment.endHost = segment.startHost + 9.9;
        segments.append(segment);
    }
    const struct
    {
        const char *name;
        double mark;
        double preRoll;
        double postRoll;
        QStringList taken;
    } cases[] = {
        {"the whole buffer before the mark",
         wallStart + 35,
         300,
         0,
         {"seg-0.mp4", "seg-1.mp4", "seg-2.mp4", "seg-3.mp4"}},
        {"a short pre-roll", wallStart + 35, 12, 0, {"seg-2.mp4", "seg-3.mp4"}},
        {"a post-roll into the next segment", wallStart + 39, 5, 3, {"seg-3.mp4", "seg-4.mp4"}},
        {"a mark after the last segment", wallStart + 80, 5, 0, {"seg-4.mp4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList taken;
        for (const SegmentInfo &segment :
             LeftoverSegments::forMark(segments, c.mark, c.preRoll, c.postRoll))
            taken.append(segment.url);
        EXPECT_EQ(taken, c.taken);
    }
    EXPECT_TRUE(LeftoverSegments::forMark({}, wallStart, 300, 2).isEmpty());
}
