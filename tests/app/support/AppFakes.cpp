#include "support/AppFakes.h"

#include "ai/AIProviderError.h"
#include "model/CancellationError.h"

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <stdexcept>

namespace tollix::test {

bool FakeHotKeys::registerHotKey(const HotKeyCombo &combo, Slot slot, std::function<void()> handler)
{
    attempts.append({slot, combo});
    unregister(slot);
    if (taken.contains(combo))
        return false;
    registered.insert(slot, combo);
    m_handlers.insert(slot, std::move(handler));
    return true;
}

void FakeHotKeys::unregister(Slot slot)
{
    registered.remove(slot);
    m_handlers.remove(slot);
}

bool FakeHotKeys::press(Slot slot)
{
    const auto handler = m_handlers.value(slot);
    if (!handler)
        return false;
    handler();
    return true;
}

QCoro::Task<AIAnalysisResult> FakeProvider::analyze(BugAnalysisRequest request,
                                                    ProgressCallback progress,
                                                    CancellationToken cancellation) const
{
    auto promise = std::make_shared<QPromise<AIAnalysisResult>>();
    promise->start();
    m_analyses.append(promise);
    m_requests.append(request);
    m_progress.append(progress);
    m_cancellations.append(cancellation);
    QFuture<AIAnalysisResult> future = promise->future();
    co_return co_await future;
}

void FakeProvider::finishAnalysis(qsizetype analysis, const AIAnalysisResult &result)
{
    m_analyses.at(analysis)->addResult(result);
    m_analyses.at(analysis)->finish();
}

void FakeProvider::failAnalysis(qsizetype analysis, const QString &message)
{
    m_analyses.at(analysis)->setException(AIProviderError::invalidResponse(message));
    m_analyses.at(analysis)->finish();
}

void FakeProvider::cancelAnalysis(qsizetype analysis)
{
    m_analyses.at(analysis)->setException(CancellationError());
    m_analyses.at(analysis)->finish();
}

void FakeProvider::reportProgress(qsizetype analysis, const QString &text)
{
    m_progress.at(analysis)(text);
}

QCoro::Task<QString> FakeProvider::testConnection() const
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    m_tests.append(promise);
    QFuture<QString> future = promise->future();
    co_return co_await future;
}

QCoro::Task<QStringList> FakeProvider::listModels() const
{
    co_return QStringList{};
}

QCoro::Task<void> FakeProvider::preflight() const
{
    co_return;
}

void FakeProvider::answer(qsizetype test, const QString &text)
{
    m_tests.at(test)->addResult(text);
    m_tests.at(test)->finish();
}

void FakeProvider::fail(qsizetype test, const QString &message)
{
    m_tests.at(test)->setException(AIProviderError::invalidResponse(message));
    m_tests.at(test)->finish();
}

struct ManualTimers::Call final : platform::ScheduledCall
{
    double due = 0;
    std::function<void()> action;
    bool pending = true;

    void cancel() override
    {
        pending = false;
        action = nullptr;
    }
    bool isPending() const override { return pending; }
};

std::shared_ptr<platform::ScheduledCall> ManualTimers::schedule(double seconds,
                                                                std::function<void()> action)
{
    auto call = std::make_shared<Call>();
    call->due = m_now + seconds;
    call->action = std::move(action);
    m_calls.append(call);
    return call;
}

void ManualTimers::advance(double seconds)
{
    const double end = m_now + seconds;
    for (;;) {
        std::shared_ptr<Call> next;
        for (const auto &weak : m_calls) {
            const auto call = weak.lock();
            if (call && call->pending && call->due <= end && (!next || call->due < next->due))
                next = call;
        }
        if (!next)
            break;
        m_now = std::max(m_now, next->due);
        next->pending = false;
        auto action = std::move(next->action);
        action();
    }
    m_now = end;
    m_calls.removeIf([](const std::weak_ptr<Call> &weak) {
        const auto call = weak.lock();
        return !call || !call->pending;
    });
}

} // namespace tollix::test
