#include "capture/SegmentStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tollix::SegmentInfo;
using tollix::SegmentStore;

namespace {

SegmentInfo segment(double start, double end, const QString &url = {})
{
    SegmentInfo info;
    info.id = QUuid::createUuid();
    info.url = url;
    info.startHost = start;
    info.endHost = end;
    info.frameCount = 1;
    info.width = 320;
    info.height = 240;
    return info;
}

QList<double> startsOf(const QList<SegmentInfo> &segments)
{
    QList<double> starts;
    for (const SegmentInfo &info : segments)
        starts.append(info.startHost);
    return starts;
}

// A store whose segments have real (empty) files, so deletions can be seen.
class SegmentStoreFiles : public ::testing::Test
{
protected:
    SegmentInfo addWithFile(double start, double end)
    {
        const QString path = directory.filePath(QStringLiteral("seg-%1.mp4").arg(++count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const SegmentInfo info = segment(start, end, path);
        store.add(info);
        return info;
    }

    QTemporaryDir directory;
    SegmentStore store;
    int count = 0;
};

} // namespace

TEST(SegmentStore, RecordedStartCountsOnlyRecordedFootage)
{
    SegmentStore empty;
    EXPECT_EQ(empty.recordedStart(15, 30), 15);

    // A covers 0..10, B covers 20..30; 10..20 was not recorded.
    SegmentStore store;
    store.add(segment(0, 10));
    store.add(segment(20, 30));
    struct Case
    {
        double seconds;
        double before;
        double expected;
    };
    const Case cases[] = {
        {15, 30, 5},  // 10 s from B, the remaining 5 s from the end of A
        {5, 25, 20},  // B cut at 25 gives 5 s
        {100, 30, 0}, // more than was recorded: the oldest start
        {0, 27, 27},  // nothing asked: the end itself
        {0, 40, 30},  // ... but never beyond the newest footage
        {3, 15, 7},   // B starts after 15 and does not count
        {5, -1, 0},   // every segment starts later: the oldest start
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(store.recordedStart(c.seconds, c.before), c.expected)
            << c.seconds << " s before " << c.before;
}

TEST(SegmentStore, SegmentsAreSortedAndIncludeTouchingOnes)
{
    SegmentStore store;
    store.add(segment(20, 30));
    store.add(segment(0, 10));
    store.add(segment(10, 20));
    const SegmentInfo sameStart = segment(10, 15);
    store.add(sameStart);

    EXPECT_EQ(startsOf(store.segments(-100, 100)), (QList<double>{0, 10, 10, 20}));
    // Equal starts keep the order in which they came.
    EXPECT_EQ(store.segments(11, 12).last(), sameStart);
    // Touching counts: from equal to an end, to equal to a start.
    EXPECT_EQ(startsOf(store.segments(30, 40)), (QList<double>{20}));
    EXPECT_EQ(startsOf(store.segments(-5, 0)), (QList<double>{0}));
    EXPECT_TRUE(store.segments(31, 40).isEmpty());
}

TEST_F(SegmentStoreFiles, PruneKeepsTheNewestFootageAndPinnedSegments)
{
    const SegmentInfo oldest = addWithFile(0, 10);
    const SegmentInfo middle = addWithFile(10, 20);
    const SegmentInfo newest = addWithFile(20, 50);

    // Keep seconds larger than all footage drop nothing.
    store.prune(1000);
    EXPECT_EQ(store.segments(-1, 100).size(), 3);

    // The newest segment stays whole, however short the window.
    store.pin({oldest.id});
    store.prune(1);
    EXPECT_EQ(startsOf(store.segments(-1, 100)), (QList<double>{0, 20}));
    EXPECT_FALSE(QFile::exists(middle.url));
    EXPECT_TRUE(QFile::exists(oldest.url));

    // Pins count: two pins need two unpins; an unknown id changes nothing.
    store.pin({oldest.id});
    store.unpin({oldest.id, QUuid::createUuid()});
    store.prune(1);
    EXPECT_TRUE(QFile::exists(oldest.url));
    store.unpin({oldest.id});
    store.prune(1);
    EXPECT_EQ(startsOf(store.segments(-1, 100)), (QList<double>{20}));
    EXPECT_FALSE(QFile::exists(oldest.url));

    // With nothing to keep, only pinned segments survive.
    store.pin({newest.id});
    store.prune(0);
    EXPECT_EQ(store.segments(-1, 100).size(), 1);
    store.unpin({newest.id});
    store.prune(0);
    EXPECT_TRUE(store.segments(-1, 100).isEmpty());
    EXPECT_FALSE(QFile::exists(newest.url));
}

TEST_F(SegmentStoreFiles, AFileThatIsAlreadyGoneDoesNotStopTheOthersFromBeingDeleted)
{
    const SegmentInfo first = addWithFile(0, 10);
    const SegmentInfo second = addWithFile(10, 20);
    addWithFile(20, 30);
    ASSERT_TRUE(QFile::remove(first.url));

    store.prune(5);
    EXPECT_FALSE(QFile::exists(second.url));
    EXPECT_EQ(store.segments(-1, 100).size(), 1);
}

TEST_F(SegmentStoreFiles, ClearForgetsEverythingAndDeletesFilesOnlyWhenAsked)
{
    const SegmentInfo kept = addWithFile(0, 10);
    store.pin({kept.id});
    store.clear(false);
    EXPECT_TRUE(store.segments(-1, 100).isEmpty());
    EXPECT_TRUE(QFile::exists(kept.url));

    // The pin went with the clear: a new segment with the same id is pruned.
    store.add(kept);
    addWithFile(10, 20);
    store.prune(1);
    EXPECT_FALSE(QFile::exists(kept.url));

    const SegmentInfo deleted = addWithFile(20, 30);
    store.clear(true);
    EXPECT_FALSE(QFile::exists(deleted.url));
    EXPECT_TRUE(store.segments(-1, 100).isEmpty());
}

TEST(SegmentInfo, EqualRecordsHashAlikeWithSignedZero)
{
    SegmentInfo a = segment(0.0, 1.0, QStringLiteral("/tmp/a.mp4"));
    SegmentInfo b = a;
    b.startHost = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.frameCount = 2;
    EXPECT_NE(a, b);
}
