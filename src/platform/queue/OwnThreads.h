#pragma once

#include <QFuture>
#include <QPromise>
#include <QStringView>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>

namespace tollix::platform {

// Threads of their own for blocking work that may last as long as a child
// process does, so it never holds one of the shared pool's few threads.
// Every thread stays known until it ends: at quit, stopAll asks each to stop
// and waits for it, so none outlives the program's own end unnoticed.
class OwnThreads
{
public:
    using Work = std::function<void(std::stop_token)>;

    // Runs work on a new thread named after label. Its token is stopped when
    // also is, and by stopAll.
    static void start(QStringView label, Work work, std::stop_token also = {});

    // Runs work on a new thread, as start does; the future gets what it
    // returns or throws. Work takes the thread's std::stop_token or nothing.
    template<class Callable>
    static auto run(QStringView label, Callable work, std::stop_token also = {});

    // Asks every running thread to stop and waits until each has ended;
    // what their work returned stays in its future. Run at quit, on a
    // thread none of them waits for.
    static void stopAll();

    // How many threads have not finished their work yet.
    static int running();
};

template<class Callable>
auto OwnThreads::run(QStringView label, Callable work, std::stop_token also)
{
    constexpr bool takesStop = std::is_invocable_v<Callable &, std::stop_token>;
    using Result =
        typename std::conditional_t<takesStop, std::invoke_result<Callable &, std::stop_token>,
                                    std::invoke_result<Callable &>>::type;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    start(
        label,
        [promise, work = std::move(work)](std::stop_token stop) mutable {
            try {
                if constexpr (takesStop)
                    promise->addResult(work(std::move(stop)));
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        std::move(also));
    return future;
}

} // namespace tollix::platform
