#pragma once

#include "model/CancellationError.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tollix {

// How an awaited provider call ended: its answer, or the text of its
// failure; a cancelled call has neither.
template<class T> struct TaskOutcome
{
    std::optional<T> answer;
    QString failure;
};

template<class T> QCoro::Task<TaskOutcome<T>> outcomeOf(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        outcome.answer = co_await std::move(task);
    } catch (const CancellationError &) {
        outcome.failure.clear();
    } catch (const std::exception &error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

} // namespace tollix
