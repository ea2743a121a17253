// One refresh in flight per key: callers that meet a running refresh share
// its result or its error, other keys refresh on their own, and a refresh
// that ended leaves the next call to refresh afresh.

#include "model/SharedRefresh.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tollix;

namespace {

// A refresh's work that waits until the test ends it, counting its runs.
class GatedWork
{
public:
    SharedRefresh<int>::Work work()
    {
        return [this] {
            ++runs;
            auto promise = std::make_shared<QPromise<int>>();
            promise->start();
            m_promises.append(promise);
            return awaited(promise->future());
        };
    }
    void succeed(qsizetype run, int value)
    {
        m_promises.at(run)->addResult(value);
        m_promises.at(run)->finish();
    }
    void fail(qsizetype run, const char *message)
    {
        m_promises.at(run)->setException(std::make_exception_ptr(std::runtime_error(message)));
        m_promises.at(run)->finish();
    }

    int runs = 0;

private:
    static QCoro::Task<int> awaited(QFuture<int> future)
    {
        const int value = co_await future;
        co_return value;
    }

    QList<std::shared_ptr<QPromise<int>>> m_promises;
};

// Where one caller's refresh ended.
struct Caller
{
    std::optional<int> result;
    std::exception_ptr failure;
    bool done = false;
    QCoro::Task<> watcher;
};

void follow(Caller &caller, QCoro::Task<int> task)
{
    caller.watcher =
        test::detail::collect(std::move(task), &caller.result, &caller.failure, &caller.done);
}

QString failureText(const Caller &caller)
{
    try {
        std::rethrow_exception(caller.failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

TEST(SharedRefresh, CallersThatMeetOneRefreshShareItsOutcomeAndTheNextCallRefreshesAfresh)
{
    struct Case
    {
        const char *name;
        // The refresh's result; none: it fails with "refused".
        std::optional<int> result;
    };
    const Case cases[] = {{"it succeeds", 7}, {"it fails", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedRefresh<int> refreshes;
        GatedWork gitLab;
        GatedWork linear;
        const QString key = QStringLiteral("tracker-gitlab");

        Caller first;
        follow(first, refreshes.start(key, gitLab.work()));
        ASSERT_TRUE(refreshes.isRefreshing(key));
        Caller joined;
        follow(joined, refreshes.join(key));
        // Another credential refreshes on its own.
        EXPECT_FALSE(refreshes.isRefreshing(QStringLiteral("tracker-linear")));
        Caller other;
        follow(other, refreshes.start(QStringLiteral("tracker-linear"), linear.work()));
        EXPECT_EQ(linear.runs, 1);

        if (c.result)
            gitLab.succeed(0, *c.result);
        else
            gitLab.fail(0, "refused");
        ASSERT_TRUE(test::waitFor([&] { return first.done && joined.done; }));

        EXPECT_EQ(gitLab.runs, 1);
        EXPECT_FALSE(other.done);
        for (const Caller *caller : {&first, &joined}) {
            EXPECT_EQ(caller->result, c.result);
            if (!c.result) {
                EXPECT_EQ(failureText(*caller), QStringLiteral("refused"));
            }
        }
        EXPECT_FALSE(refreshes.isRefreshing(key));
        EXPECT_TRUE(refreshes.isRefreshing(QStringLiteral("tracker-linear")));

        // Ended, after success and failure alike: the next call refreshes.
        Caller again;
        follow(again, refreshes.start(key, gitLab.work()));
        EXPECT_EQ(gitLab.runs, 2);
        gitLab.succeed(1, 9);
        linear.succeed(0, 3);
        ASSERT_TRUE(test::waitFor([&] { return again.done && other.done; }));
        EXPECT_EQ(again.result, 9);
        EXPECT_EQ(other.result, 3);
        EXPECT_FALSE(refreshes.isRefreshing(QStringLiteral("tracker-linear")));
    }
}
