#pragma once

#include "model/IssueLink.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tollix::test {

// Where a filing ended: its link or its error, once done.
struct Filing
{
    std::optional<IssueLink> link;
    QString error;
    bool done = false;
};

// Follows a filing to its end without blocking the event loop.
inline std::shared_ptr<Filing> follow(QCoro::Task<IssueLink> task)
{
    auto state = std::make_shared<Filing>();
    [](QCoro::Task<IssueLink> running, std::shared_ptr<Filing> into) -> QCoro::Task<void> {
        try {
            into->link = co_await running;
        } catch (const std::exception &error) {
            into->error = QString::fromUtf8(error.what());
        }
        into->done = true;
    }(std::move(task), state);
    return state;
}

} // namespace tollix::test
