#pragma once

#include "platform/log/Logger.h"

#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// Keeps every log entry written, from any thread, while it is alive.
//
//     LogCapture log;
//     store.save(...);
//     EXPECT_TRUE(log.contains(LogLevel::Error, "store", "Saving <private> failed"));
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<platform::LogEntry> entries() const;

    // Whether an entry of that level and category has exactly this message
    // (as written: private values already hidden). A failure lists what was
    // logged.
    ::testing::AssertionResult contains(platform::LogLevel level, const QString &category,
                                        const QString &message) const;
    // The same, for a message in which pattern matches somewhere (anchor it
    // to match the whole message).
    ::testing::AssertionResult contains(platform::LogLevel level, const QString &category,
                                        const QRegularExpression &pattern) const;

private:
    struct Entries;

    ::testing::AssertionResult
    containsEntry(platform::LogLevel level, const QString &category,
                  const std::function<bool(const QString &)> &messageMatches) const;

    // Shared with the sink, which the logger may still be calling on another
    // thread while this object goes away.
    std::shared_ptr<Entries> m_entries;
    int m_sinkHandle = 0;
};

} // namespace tollix::test
