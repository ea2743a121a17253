#include "browser/PageBudget.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

using Stream = PageBudget::Stream;

constexpr int consoleLimit = PageBudget::perSecond[0];

// A message of a stream at a time, with the number that tells it apart.
struct Message
{
    Stream stream;
    double time;
};

// What a budget made of the messages: the numbers kept at once, and each
// overflow as (dropped count, number of the newest) in the order returned.
struct Outcome
{
    QList<int> keptAtOnce;
    QList<std::pair<qint64, int>> overflows;
};

QList<Message> burst(Stream stream, int count, double from, double step = 0.001)
{
    QList<Message> messages;
    for (int i = 0; i < count; ++i)
        messages.append({stream, from + i * step});
    return messages;
}

Outcome run(const QList<Message> &messages, double settledAt, bool all)
{
    PageBudget budget;
    Outcome outcome;
    QList<int> keptLater;
    const auto collect = [&](const QList<PageBudget::Overflow> &overflows) {
        for (const PageBudget::Overflow &overflow : overflows) {
            keptLater.clear();
            overflow.newest();
            outcome.overflows.append({overflow.dropped, keptLater.value(0, -1)});
        }
    };
    for (int i = 0; i < messages.size(); ++i) {
        if (budget.admit(messages[i].stream, messages[i].time,
                         [&keptLater, i] { keptLater.append(i); }))
            outcome.keptAtOnce.append(i);
    }
    collect(all ? budget.takeAll() : budget.takeEnded(settledAt));
    return outcome;
}

QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int i = from; i < to; ++i)
        numbers.append(i);
    return numbers;
}

} // namespace

TEST(PageBudget, KeepsTheFirstOfEachSecondAndTheNewestWithACountOfTheRest)
{
    const int errorsLimit = PageBudget::perSecond[1];
    const struct
    {
        const char *label;
        QList<Message> messages;
        double settledAt;
        bool all;
        Outcome outcome;
    } cases[] = {
        {"within the limit",
         burst(Stream::console, consoleLimit, 0),
         5,
         false,
         {range(0, consoleLimit), {}}},
        {"one too many: the newest is kept later, nothing dropped",
         burst(Stream::console, consoleLimit + 1, 0),
         5,
         false,
         {range(0, consoleLimit), {{0, consoleLimit}}}},
        {"a flood",
         burst(Stream::console, 10'000, 0, 0.00001),
         5,
         false,
         {range(0, consoleLimit), {{10'000 - consoleLimit - 1, 9'999}}}},
        {"the second is not over yet",
         burst(Stream::console, consoleLimit + 5, 0),
         0.5,
         false,
         {range(0, consoleLimit), {}}},
        {"not over, but the page is gone",
         burst(Stream::console, consoleLimit + 5, 0),
         0.5,
         true,
         {range(0, consoleLimit), {{4, consoleLimit + 4}}}},
        {"a new second keeps anew",
         burst(Stream::console, consoleLimit + 2, 0) + burst(Stream::console, 2, 1.5),
         5,
         false,
         {range(0, consoleLimit) + QList<int>{consoleLimit + 2, consoleLimit + 3},
          {{1, consoleLimit + 1}}}},
        {"streams count apart",
         burst(Stream::console, consoleLimit, 0) + burst(Stream::errors, errorsLimit, 0),
         5,
         false,
         {range(0, consoleLimit + errorsLimit), {}}},
    };
    for (const auto &c : cases) {
        const Outcome outcome = run(c.messages, c.settledAt, c.all);
        EXPECT_EQ(outcome.keptAtOnce, c.outcome.keptAtOnce) << c.label;
        EXPECT_EQ(outcome.overflows, c.outcome.overflows) << c.label;
    }
}

TEST(PageBudget, ASecondThatEndedIsReportedOnceWhenTheNextOneOpens)
{
    const int clicksLimit = PageBudget::perSecond[4];
    PageBudget budget;
    int newest = -1;
    for (int i = 0; i < clicksLimit + 3; ++i)
        budget.admit(Stream::clicks, 0.2, [&newest, i] { newest = i; });
    // A click a second later opens a new second of its stream: the ended
    // one waits for whoever takes it, and is neither lost nor taken twice.
    EXPECT_TRUE(budget.admit(Stream::clicks, 1.3, [] {}));
    const QList<PageBudget::Overflow> ended = budget.takeEnded(1.3);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0].stream, Stream::clicks);
    EXPECT_EQ(ended[0].dropped, 2);
    EXPECT_DOUBLE_EQ(ended[0].time, 0.2);
    ended[0].newest();
    EXPECT_EQ(newest, clicksLimit + 2);
    EXPECT_TRUE(budget.takeEnded(10).isEmpty());
}
