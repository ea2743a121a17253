#include "platform/process/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using tollix::platform::TerminationSignals;

TEST(TerminationSignals, EachSignalArrivesInTheEventLoopInOrder)
{
    TerminationSignals requests;
    QSignalSpy spy(&requests, &TerminationSignals::terminationRequested);

    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);

    // Nothing runs inside the handler: the requests wait for the event loop.
    EXPECT_EQ(spy.count(), 0);
    for (int waits = 0; spy.count() < 3 && waits < 50; ++waits)
        spy.wait(100);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
    EXPECT_EQ(spy.at(2).at(0).toInt(), SIGHUP);
    EXPECT_EQ(requests.requestCount(), 3);
}

TEST(TerminationSignals, OnlyOneInstanceHandlesThemAndTheDefaultComesBack)
{
    {
        TerminationSignals first({SIGUSR2});
        EXPECT_THROW(TerminationSignals second({SIGUSR2}), std::logic_error);
    }
    struct sigaction current = {};
    ASSERT_EQ(::sigaction(SIGUSR2, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);

    // Once the first is gone another may take over.
    TerminationSignals again({SIGUSR2});
    QSignalSpy spy(&again, &TerminationSignals::terminationRequested);
    ASSERT_EQ(::raise(SIGUSR2), 0);
    EXPECT_TRUE(spy.wait(5000));
}
