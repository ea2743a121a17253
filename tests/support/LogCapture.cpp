#include "support/LogCapture.h"

#include <mutex>

namespace tollix::test {

using platform::LogEntry;
using platform::Logger;
using platform::LogLevel;

struct LogCapture::Entries
{
    std::mutex mutex;
    QList<LogEntry> list;
};

namespace {

const char *levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Notice:
        return "notice";
    case LogLevel::Error:
        return "error";
    case LogLevel::Fault:
        return "fault";
    }
    return "?";
}

std::string describe(LogLevel level, const QString &category, const QString &message)
{
    return QStringLiteral("[%1 %2] %3")
        .arg(QLatin1String(levelName(level)), category, message)
        .toStdString();
}

} // namespace

LogCapture::LogCapture() : m_entries(std::make_shared<Entries>())
{
    m_sinkHandle = Logger::addSink([entries = m_entries](const LogEntry &entry) {
        std::lock_guard lock(entries->mutex);
        entries->list.append(entry);
    });
}

LogCapture::~LogCapture()
{
    Logger::removeSink(m_sinkHandle);
}

QList<LogEntry> LogCapture::entries() const
{
    std::lock_guard lock(m_entries->mutex);
    return m_entries->list;
}

::testing::AssertionResult LogCapture::contains(LogLevel level, const QString &category,
                                                const QString &message) const
{
    return containsEntry(level, category, [&](const QString &logged) { return logged == message; });
}

::testing::AssertionResult LogCapture::contains(LogLevel level, const QString &category,
                                                const QRegularExpression &pattern) const
{
    if (!pattern.isValid())
        return ::testing::AssertionFailure()
               << "invalid pattern " << pattern.pattern().toStdString();
    return containsEntry(level, category,
                         [&](const QString &logged) { return pattern.match(logged).hasMatch(); });
}

::testing::AssertionResult
LogCapture::containsEntry(LogLevel level, const QString &category,
                          const std::function<bool(const QString &)> &messageMatches) const
{
    const QList<LogEntry> logged = entries();
    for (const LogEntry &entry : logged) {
        if (entry.level == level && entry.category == category && messageMatches(entry.message))
            return ::testing::AssertionSuccess()
                   << "logged " << describe(level, category, entry.message);
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "no such " << levelName(level) << " entry in " << category.toStdString()
            << "; logged:";
    for (const LogEntry &entry : logged)
        failure << "\n  " << describe(entry.level, entry.category, entry.message);
    if (logged.isEmpty())
        failure << " nothing";
    return failure;
}

} // namespace tollix::test
