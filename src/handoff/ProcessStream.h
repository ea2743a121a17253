#pragma once

#include "handoff/ProcessOutput.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace tollix {

// A child that could not be started; description() is the system's reason.
class ProcessLaunchError : public std::runtime_error
{
public:
    explicit ProcessLaunchError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// The output of one child, read by one consumer on any thread. Items keep the
// order in which they were produced; the stream ends after the exit status.
// Dropping a stream whose child still runs stops the child.
class ProcessStream
{
public:
    ProcessStream() = default;
    ProcessStream(const ProcessStream &) = delete;
    ProcessStream &operator=(const ProcessStream &) = delete;
    ~ProcessStream();

    // Blocks until the next item arrives; nothing once the stream has ended.
    // Throws ProcessLaunchError when the child could not be started.
    std::optional<ProcessOutput> next();

    // Asks the producer to stop the child (and everything it started).
    void stop();

    // Producer side.
    void push(ProcessOutput item);
    void finish();
    void fail(const QString &description);
    // Called once, on the calling thread, by stop() or by dropping a stream
    // that has not ended.
    void setStopHandler(std::function<void()> handler);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<ProcessOutput> m_items;
    bool m_ended = false;
    std::optional<QString> m_launchError;
    std::function<void()> m_stopHandler;
};

} // namespace tollix
