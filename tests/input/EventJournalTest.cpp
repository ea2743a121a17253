// The journal a recording keeps beside its buffer: what a crash leaves of
// it reads back on the wall clock, whatever the last line lost.

#include "input/EventJournal.h"
#include "input/EventRing.h"
#include "platform/clock/HostClock.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;

namespace {

InputEvent typing(double time, const QString &text)
{
    InputEvent event;
    event.kind = InputEventKind::typing;
    event.time = time;
    event.endTime = time + 0.5;
    event.text = text;
    return event;
}

// event with its times moved by offset.
InputEvent shifted(InputEvent event, double offset)
{
    event.time += offset;
    if (event.endTime)
        *event.endTime += offset;
    return event;
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(EventJournal, ReadsBackOnTheWallClockWithTheLastWordOfEachEventAndNoTornLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(EventJournal::fileName());
    const InputEvent first = typing(100, QStringLiteral("he"));
    InputEvent edited = first;
    edited.text = QStringLiteral("hello");
    edited.endTime = 102;
    const InputEvent second = typing(101, QStringLiteral("x"));
    {
        EventJournal journal(path);
        journal.record(first, 1000);
        journal.record(second, 1000);
        journal.record(edited, 1000);
    }
    const QByteArray whole = fileText(path);
    ASSERT_EQ(whole.count('\n'), 3) << "one line an event, written when the journal goes";
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "what was typed is its user's alone";

    const QList<InputEvent> expected{shifted(edited, 1000), shifted(second, 1000)};

    const QByteArray lastLine = whole.mid(whole.lastIndexOf('\n', whole.size() - 2) + 1);
    const struct
    {
        const char *name;
        QByteArray text;
        QList<InputEvent> events;
    } cases[] = {
        {"as written", whole, expected},
        {"cut in its last line",
         whole.left(whole.size() - lastLine.size() / 2),
         {shifted(first, 1000), shifted(second, 1000)}},
        {"with a torn line after the last", whole + lastLine.left(20), expected},
        {"with a line that is no event", "{\"wallOffset\": 1}\n" + whole, expected},
        {"empty", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(EventJournal::read(path), c.events);
    }
    EXPECT_TRUE(EventJournal::read(folder.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(EventJournal, ARingWritesItsEventsAndEditsOnItsOwnAndClearingEmptiesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(EventJournal::fileName());
    auto journal = std::make_shared<EventJournal>(path);
    EventRing ring;
    ring.setJournal(journal);
    const double now = platform::hostTimeSeconds();
    const InputEvent click = [&] {
        InputEvent event;
        event.time = now;
        return event;
    }();
    ring.append(click);
    ring.append(typing(now + 1, QStringLiteral("a")));
    ASSERT_TRUE(ring.edit(click.id, [](InputEvent &event) { event.count = 2; }));

    // No one asks for a write: it comes by itself.
    ASSERT_TRUE(test::waitFor([&] { return fileText(path).count('\n') == 3; }));
    const QList<InputEvent> read = EventJournal::read(path);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].id, click.id);
    EXPECT_EQ(read[0].count, 2);
    const double wallNow = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    EXPECT_NEAR(read[0].time, wallNow, 30.0) << "host time became wall-clock time";
    EXPECT_NEAR(read[1].time - read[0].time, 1.0, 0.01);

    ring.append(typing(now + 2, QStringLiteral("b")));
    ring.clear();
    journal->flushNow();
    EXPECT_TRUE(fileText(path).isEmpty()) << "cleared with the ring, waiting lines too";
    ring.append(typing(now + 3, QStringLiteral("c")));
    journal->flushNow();
    ASSERT_EQ(EventJournal::read(path).size(), 1);
    EXPECT_EQ(EventJournal::read(path).first().text, QStringLiteral("c"));
}

TEST(EventJournal, GrownPastItsLimitItForgetsWhatTheRingPruned)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(EventJournal::fileName());
    auto journal = std::make_shared<EventJournal>(path, 1);
    EventRing ring;
    ring.setJournal(journal);
    ring.append(typing(10, QStringLiteral("old")));
    ring.append(typing(20, QStringLiteral("ends at the cutoff")));
    journal->flushNow();
    ASSERT_EQ(fileText(path).count('\n'), 2) << "nothing pruned yet";

    ring.prune(20.5);
    ring.append(typing(30, QStringLiteral("new")));
    journal->flushNow();
    QStringList texts;
    for (const InputEvent &event : EventJournal::read(path))
        texts.append(event.text.value_or(QString()));
    EXPECT_EQ(texts, QStringList({"ends at the cutoff", "new"}));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}
