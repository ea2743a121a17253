#pragma once

#include "support/WaitFor.h"

#include <QString>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace tollix::test {

// What a finished task gave: its value or the exception it ended with.
template<class T> struct TaskOutcome
{
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;

    // The exception as E, or nothing when the task ended otherwise.
    template<class E> std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &expected) {
            return expected;
        } catch (...) {
        }
        return std::nullopt;
    }
};

template<> struct TaskOutcome<void>
{
    bool finished = false;
    std::exception_ptr error;
};

namespace detail {

template<class T>
QCoro::Task<> keepOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T value = co_await std::move(task);
            outcome->value = std::move(value);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

} // namespace detail

// Starts task and runs the event loop until it has finished.
template<class T> TaskOutcome<T> finish(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::keepOutcome(std::move(task), outcome);
    EXPECT_TRUE(waitFor([&] { return outcome->finished; })) << "the task did not finish";
    return *outcome;
}

// Starts task; the outcome fills in while the caller runs the event loop.
template<class T> std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::keepOutcome(std::move(task), outcome);
    return outcome;
}

// Sets (or, with nothing, removes) one variable of the test's own
// environment and puts the old value back when it goes.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const std::optional<QString> &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// Writes an executable script into folder and returns its path.
QString writeScript(const QString &folder, const QString &name, const QString &body);

// Reads a file written by a script; empty when it is missing.
QByteArray readFile(const QString &path);

// Whether any process of the group still exists (zombies count as gone).
bool processGroupExists(pid_t group);

// The process id a script wrote into a file, once the file has it.
std::optional<pid_t> waitForPidFile(const QString &path);

} // namespace tollix::test
