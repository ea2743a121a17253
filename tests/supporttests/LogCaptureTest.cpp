#include "support/LogCapture.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace tollix::test;
using tollix::platform::Logger;
using tollix::platform::LogLevel;
using tollix::platform::logPublic;

TEST(LogCapture, FindsEntriesByLevelCategoryAndMessage)
{
    const Logger store("com.tollix.app", "store");
    const Logger ai("com.tollix.app", "ai");
    store.notice("Before the capture");

    LogCapture log;
    store.error("Saving %1 failed: %2", QStringLiteral("/home/me/bug"), logPublic("disk full"));
    std::unique_ptr<QThread> worker(QThread::create([&] { ai.info("Analysis took %1 s", 12); }));
    worker->start();
    worker->wait();

    EXPECT_TRUE(log.contains(LogLevel::Error, "store", "Saving <private> failed: disk full"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "ai", QRegularExpression("took \\d+ s")));
    EXPECT_FALSE(log.contains(LogLevel::Notice, "store", "Saving <private> failed: disk full"));
    EXPECT_FALSE(log.contains(LogLevel::Error, "ai", "Saving <private> failed: disk full"));
    EXPECT_FALSE(log.contains(LogLevel::Error, "store", "Saving <private> failed"));
    EXPECT_FALSE(log.contains(LogLevel::Notice, "store", "Before the capture"));
    EXPECT_EQ(log.entries().size(), 2);

    const std::string failure = log.contains(LogLevel::Fault, "store", "x").message();
    EXPECT_NE(failure.find("[error store] Saving <private> failed: disk full"), std::string::npos)
        << failure;
}

TEST(LogCapture, EndingOneCaptureLeavesOthersRunning)
{
    const Logger store("com.tollix.app", "store");
    LogCapture outer;
    {
        LogCapture inner;
        store.notice("one");
    }
    store.notice("two");
    EXPECT_EQ(outer.entries().size(), 2);
}
