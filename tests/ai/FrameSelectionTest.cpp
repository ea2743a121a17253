#include "AiTestPrinting.h"
#include "ai/FrameSampler.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace tollix;

namespace {

using Candidate = FrameSampler::Candidate;

InputEvent event(InputEventKind kind, double time, std::optional<double> endTime = std::nullopt)
{
    InputEvent made;
    made.kind = kind;
    made.time = time;
    made.endTime = endTime;
    made.text = QStringLiteral("k");
    return made;
}

QList<double> timesOf(const QList<Candidate> &candidates)
{
    QList<double> times;
    for (const Candidate &candidate : candidates)
        times.append(candidate.time);
    return times;
}

std::optional<Candidate> withReason(const QList<Candidate> &candidates, const QString &reason)
{
    for (const Candidate &candidate : candidates) {
        if (candidate.reason == reason)
            return candidate;
    }
    return std::nullopt;
}

QList<Candidate> select(double duration, double mark, qint64 maxFrames = 48,
                        const QList<InputEvent> &events = {},
                        const QList<FrameSampler::SceneChange> &changes = {})
{
    return FrameSampler::selectFrames(events, changes, maxFrames, duration, mark);
}

} // namespace

TEST(FrameSelection, NothingForAnEmptyClip)
{
    for (const double duration : {0.0, -3.0, std::nan("")})
        EXPECT_TRUE(select(duration, 0, 48, {event(InputEventKind::click, 0)}).isEmpty());
}

TEST(FrameSelection, SmallLimitsAreRaisedToFour)
{
    for (const qint64 maxFrames : {0, 1, 2, 3}) {
        const QList<Candidate> chosen = select(60, 30, maxFrames);
        EXPECT_EQ(chosen.size(), 4) << maxFrames;
        // The mark pair, the end and the start outrank everything else.
        EXPECT_EQ(timesOf(chosen), (QList<double>{0.3, 30, 31, 59.7}));
    }
}

TEST(FrameSelection, MomentsAtTheClipsEdges)
{
    const struct
    {
        const char *name;
        double duration;
        double mark;
        QList<double> firstTimes;
        QStringList dropped;
    } cases[] = {
        // The second after the mark clamps to 29.95 and wins; the mark and
        // the end of the clip lie within 0.5 s of it.
        {"mark near the end", 30, 29.8, {0.3}, {"bug marked here", "end of clip"}},
        // Both mark moments clamp to the same time; the mark itself stays.
        {"mark at the end", 30, 30, {0.3}, {"shortly after the mark", "end of clip"}},
        // The mark clamps to 0.05 s and pushes out the start of the clip.
        {"mark at the start", 30, 0, {0.05, 1.0}, {"start of clip"}},
    };
    for (const auto &c : cases) {
        const QList<Candidate> chosen = select(c.duration, c.mark, 4);
        for (const double time : c.firstTimes)
            EXPECT_TRUE(timesOf(chosen).contains(time)) << c.name << " " << time;
        for (const QString &reason : c.dropped)
            EXPECT_FALSE(withReason(chosen, reason)) << c.name << " " << reason.toStdString();
    }
    const QList<Candidate> nearEnd = select(30, 29.8, 4);
    EXPECT_EQ(withReason(nearEnd, QStringLiteral("shortly after the mark"))->time, 29.95);
    EXPECT_EQ(withReason(select(30, 30, 4), QStringLiteral("bug marked here"))->time, 29.95);
}

TEST(FrameSelection, ActionsAndTypingBecomeMoments)
{
    const QList<InputEvent> events = {
        event(InputEventKind::click, 10.0),        event(InputEventKind::click, 10.3),
        event(InputEventKind::scroll, 20.0),       event(InputEventKind::typing, 25.0),
        event(InputEventKind::typing, 26.0, 40.0), event(InputEventKind::keyPress, 45.0),
        event(InputEventKind::speech, 47.0),
    };
    const QList<Candidate> chosen = select(60, 55, 48, events);
    const QList<double> times = timesOf(chosen);
    // Of two clicks 0.3 s apart only the later one is taken.
    EXPECT_TRUE(times.contains(11.0));
    EXPECT_FALSE(times.contains(10.7));
    EXPECT_EQ(withReason(chosen, QStringLiteral("after key k"))->time, 45.7);
    EXPECT_EQ(withReason(chosen, QStringLiteral("after key k"))->priority, 3);
    EXPECT_EQ(withReason(chosen, QStringLiteral("after typing"))->time, 40.4);
    // Scrolls, speech and typing without an end give nothing.
    EXPECT_FALSE(times.contains(20.7));
    EXPECT_FALSE(times.contains(47.7));
    EXPECT_FALSE(times.contains(25.4));
}

TEST(FrameSelection, ActionRanksFallInSixesAndSceneChangesInEights)
{
    QList<InputEvent> clicks;
    for (int i = 0; i < 40; ++i)
        clicks.append(event(InputEventKind::click, 1000 - 2.0 * i));
    QList<FrameSampler::SceneChange> changes;
    for (int k = 0; k < 20; ++k)
        changes.append({500.0 + 2 * k, 0.03 + 0.01 * k});
    const QList<Candidate> chosen = select(2000, 1500, 200, clicks, changes);

    auto priorityAt = [&](double time) {
        for (const Candidate &candidate : chosen) {
            if (std::abs(candidate.time - time) < 1e-9)
                return candidate.priority;
        }
        return qint64(-1);
    };
    EXPECT_EQ(priorityAt(1000.7), 3);
    EXPECT_EQ(priorityAt(1000.7 - 12), 4);
    EXPECT_EQ(priorityAt(1000.7 - 60), 8);
    EXPECT_EQ(priorityAt(1000.7 - 78), 8);
    EXPECT_EQ(priorityAt(538), 3); // strongest change
    EXPECT_EQ(priorityAt(500), 5); // weakest of twenty
}

TEST(FrameSelection, LookBackAndEvenFill)
{
    auto ranked = [](const QList<Candidate> &candidates, qint64 priority) {
        QList<double> times;
        for (const Candidate &candidate : candidates)
            if (candidate.priority == priority)
                times.append(candidate.time);
        return times;
    };
    EXPECT_EQ(ranked(select(30, 25, 100), 7), (QList<double>{7, 9, 11, 13, 15, 17, 19, 21, 23}));
    EXPECT_EQ(ranked(select(30, 5, 100), 7), (QList<double>{1, 3}));
    EXPECT_EQ(ranked(select(30, 0, 100), 7), QList<double>());

    // The fill steps by 5 s here (60 s / 12); the latest fill moments win
    // the places the limit leaves, and the clip's end is never filled.
    EXPECT_EQ(ranked(select(60, 0, 12), 20), (QList<double>{15, 20, 25, 30, 35, 40, 45, 50, 55}));
    EXPECT_EQ(ranked(select(12, 0, 4), 20), QList<double>{10});
    EXPECT_EQ(ranked(select(12, 0, 5), 20), (QList<double>{5, 10}));
    EXPECT_EQ(ranked(select(5, 0, 40), 20), QList<double>());
    EXPECT_EQ(ranked(select(200, 0, 20), 20).size(), 17);
}

TEST(FrameSelection, RandomInputsGiveSortedSpacedListsWithinTheLimit)
{
    QRandomGenerator random(20240611);
    const InputEventKind kinds[] = {InputEventKind::click,  InputEventKind::typing,
                                    InputEventKind::drag,   InputEventKind::keyPress,
                                    InputEventKind::scroll, InputEventKind::speech};
    for (int round = 0; round < 300; ++round) {
        const double duration = random.bounded(200.0);
        const double mark = random.bounded(duration + 5.0) - 2.0;
        const qint64 maxFrames = random.bounded(-2, 60);
        QList<InputEvent> events;
        for (int i = random.bounded(80); i > 0; --i) {
            const double time = random.bounded(duration + 4.0) - 1.0;
            events.append(event(kinds[random.bounded(6)], time, time + random.bounded(5.0)));
        }
        QList<FrameSampler::SceneChange> changes;
        for (int i = random.bounded(200); i > 0; --i)
            changes.append({random.bounded(duration + 1.0), random.generateDouble()});

        const QList<Candidate> chosen = select(duration, mark, maxFrames, events, changes);
        ASSERT_LE(chosen.size(), std::max<qint64>(maxFrames, 4));
        ASSERT_FALSE(duration > 0 && chosen.isEmpty());
        for (qsizetype i = 1; i < chosen.size(); ++i) {
            ASSERT_LE(chosen[i - 1].time, chosen[i].time);
            ASSERT_GE(chosen[i].time - chosen[i - 1].time, 0.5) << "round " << round;
        }
        // The same inputs give the same frames.
        ASSERT_EQ(chosen, select(duration, mark, maxFrames, events, changes));
    }
}
