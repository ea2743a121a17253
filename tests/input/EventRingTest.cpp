#include "input/EventRing.h"

#include <gtest/gtest.h>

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
