#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <thread>

namespace tollix {

// Runs blocking work that may last as long as a child process does on a
// thread of its own, so it never holds one of the shared pool's few threads.
template<class Work> auto runOnOwnThread(Work work) -> QFuture<decltype(work())>
{
    using Result = decltype(work());
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    std::thread([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    }).detach();
    return future;
}

} // namespace tollix
