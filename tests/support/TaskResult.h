#pragma once

#include "support/WaitFor.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tollix::test {

namespace detail {

template<class T>
QCoro::Task<> collect(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *failure,
                      bool *done)
{
    try {
        *result = co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

inline QCoro::Task<> collectVoid(QCoro::Task<void> task, std::exception_ptr *failure, bool *done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
}

} // namespace detail

// Runs the event loop until task ends, then returns its result or rethrows
// its failure.
template<class T> T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    QCoro::Task<> collector = detail::collect(std::move(task), &result, &failure, &done);
    if (!waitFor([&done] { return done; }))
        throw std::runtime_error("the task did not finish");
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<void> task)
{
    std::exception_ptr failure;
    bool done = false;
    QCoro::Task<> collector = detail::collectVoid(std::move(task), &failure, &done);
    if (!waitFor([&done] { return done; }))
        throw std::runtime_error("the task did not finish");
    if (failure)
        std::rethrow_exception(failure);
}

// The error of type E that task fails with; a test failure when it succeeds
// or fails otherwise.
template<class E, class T> std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
        ADD_FAILURE() << "the task succeeded";
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "the task failed otherwise: " << other.what();
    }
    return std::nullopt;
}

} // namespace tollix::test
