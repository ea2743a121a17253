#include "input/EventRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "InputTestPrinting.h"

using namespace tollix;

namespace {

InputEvent event(double time, std::optional<double> endTime = std::nullopt,
                 InputEventKind kind = InputEventKind::click)
{
    InputEvent e;
    e.time = time;
    e.endTime = endTime;
    e.kind = kind;
    return e;
}

QList<double> timesOf(const QList<InputEvent> &events)
{
    QList<double> times;
    for (const InputEvent &e : events)
        times.append(e.time);
    return times;
}

} // namespace

TEST(EventRing, EventsBetweenOverlapTheIntervalInTimeOrder)
{
    EventRing ring;
    ring.append(event(20));
    ring.append(event(5, 12));
    ring.append(event(8));
    ring.append(event(21));
    ring.append(event(9, 10));
    // A late speech event with an earlier time than the clicks before it.
    ring.append(event(15, 16, InputEventKind::speech));

    const QList<InputEvent> selected = ring.eventsBetween(10, 20);
    EXPECT_EQ(timesOf(selected), (QList<double>{5, 9, 15, 20}));
    EXPECT_EQ(ring.events().size(), 6);
}

TEST(EventRing, EqualTimesKeepRingOrder)
{
    EventRing ring;
    InputEvent first = event(3);
    InputEvent second = event(3, std::nullopt, InputEventKind::keyPress);
    ring.append(event(4));
    ring.append(first);
    ring.append(second);
    const auto selected = ring.eventsBetween(0, 10);
    ASSERT_EQ(selected.size(), 3);
    EXPECT_EQ(selected[0].id, first.id);
    EXPECT_EQ(selected[1].id, second.id);
}

TEST(EventRing, EditsTheNewestEventWithTheIdAndIgnoresAGoneOne)
{
    EventRing ring;
    InputEvent e = event(1);
    ring.append(e);
    ring.append(event(2));
    EXPECT_TRUE(ring.edit(e.id, [](InputEvent &found) { found.count = 7; }));
    EXPECT_EQ(ring.events().first().count, 7);

    ring.clear();
    bool called = false;
    EXPECT_FALSE(ring.edit(e.id, [&](InputEvent &) { called = true; }));
    EXPECT_FALSE(called);
}

TEST(EventRing, PruneKeepsEventsThatEndAtOrAfterTheCutoff)
{
    EventRing ring;
    ring.append(event(99, 101));
    ring.append(event(98, 99.5));
    ring.append(event(100));
    ring.append(event(99.9));
    ring.append(event(150));
    ring.prune(100);
    EXPECT_EQ(timesOf(ring.events()), (QList<double>{99, 100, 150}));
}

TEST(EventRing, AnEditsChangeMayUseTheRingAndLosesToAnEmptying)
{
    EventRing ring;
    InputEvent e = event(1);
    ring.append(e);

    // The change runs outside the ring's lock, so it may read the ring.
    qsizetype seen = -1;
    EXPECT_TRUE(ring.edit(e.id, [&](InputEvent &found) {
        seen = ring.events().size();
        found.count = 2;
    }));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(ring.events().first().count, 2);

    // Emptied while the change worked: the result is dropped, not re-added.
    EXPECT_FALSE(ring.edit(e.id, [&](InputEvent &found) {
        ring.clear();
        found.count = 3;
    }));
    EXPECT_TRUE(ring.events().isEmpty());
}

TEST(EventRing, EditsOfOneEventFromManyThreadsAllLand)
{
    EventRing ring;
    InputEvent counted = event(1);
    counted.count = 0;
    ring.append(counted);

    constexpr int threads = 4;
    constexpr int editsPerThread = 500;
    std::vector<std::thread> editors;
    for (int t = 0; t < threads; ++t) {
        editors.emplace_back([&] {
            for (int i = 0; i < editsPerThread; ++i)
                ring.edit(counted.id, [](InputEvent &found) { found.count += 1; });
        });
    }
    for (std::thread &editor : editors)
        editor.join();
    EXPECT_EQ(ring.events().first().count, threads * editsPerThread);
}

// Readers keep what they were given while writers append, edit and prune;
// under the thread sanitizer this shows any storage the two still share.
TEST(EventRing, ReadersKeepTheirCopiesWhileWritersGoOn)
{
    EventRing ring;
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            InputEvent e = event(i);
            e.text = QStringLiteral("typed %1").arg(i);
            ring.append(e);
            ring.edit(e.id, [](InputEvent &found) { found.text = *found.text + u'!'; });
            if (i % 100 == 99)
                ring.prune(i - 50);
        }
        writing = false;
    });
    qsizetype checked = 0;
    while (writing || checked == 0) {
        const QList<InputEvent> copy = ring.events();
        for (const InputEvent &e : copy) {
            ASSERT_TRUE(e.text.has_value());
            EXPECT_TRUE(e.text->startsWith(u"typed ")) << e.text->toStdString();
        }
        const QList<double> times = timesOf(ring.eventsBetween(0, 1e9));
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        checked += copy.size();
    }
    writer.join();
    // The last prune kept the times 1949 to 1999.
    EXPECT_EQ(ring.events().size(), 51);
}
