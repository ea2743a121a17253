#pragma once

#include "platform/portal/ScreenCastSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// What ScreenCastSession::open() handed back, once done.
struct OpenOutcome
{
    bool done = false;
    std::unique_ptr<platform::ScreenCastSession> session;
    QString error;
    bool cancelled = false;
};

// Starts opening a session; the outcome fills in when it comes.
inline std::shared_ptr<OpenOutcome> startOpening(const platform::ScreenCastRequest &request,
                                                 QObject *context)
{
    auto outcome = std::make_shared<OpenOutcome>();
    platform::ScreenCastSession::open(
        request,
        [outcome](std::unique_ptr<platform::ScreenCastSession> session, QString error,
                  bool cancelled) {
            EXPECT_FALSE(outcome->done) << "the outcome came twice";
            outcome->done = true;
            outcome->session = std::move(session);
            outcome->error = std::move(error);
            outcome->cancelled = cancelled;
        },
        context);
    return outcome;
}

} // namespace tollix::test
