#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <type_traits>

namespace tollix::platform {

enum class LogLevel { Debug, Info, Notice, Error, Fault };

// One argument of a log message. Texts are private unless wrapped with
// logPublic(): the written line shows "<private>" in their place. Numbers and
// Booleans are public, as they carry no user data.
class LogValue
{
public:
    LogValue(const QString &text) : m_text(text) {}
    LogValue(const char *text) : m_text(QString::fromUtf8(text)) {}
    template<class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
    LogValue(N number) : m_text(numberText(number)), m_public(true)
    {}

    static LogValue publicText(const QString &text);

    const QString &text() const { return m_text; }
    bool isPublic() const { return m_public; }

private:
    template<class N> static QString numberText(N number)
    {
        if constexpr (std::is_same_v<N, bool>)
            return number ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QString::number(number);
    }

    QString m_text;
    bool m_public = false;
};

inline LogValue logPublic(const QString &text)
{
    return LogValue::publicText(text);
}

struct LogEntry
{
    QString subsystem;
    QString category;
    LogLevel level = LogLevel::Notice;
    // The message with private values already replaced.
    QString message;
};

// A logger for one subsystem and category. Messages use %1 to %9 for their
// arguments. Entries go to the systemd journal when it is reachable, to
// standard error, and to any extra sinks (tests capture entries that way).
class Logger
{
public:
    Logger(QString subsystem, QString category);

    const QString &subsystem() const { return m_subsystem; }
    const QString &category() const { return m_category; }

    template<class... Args> void debug(const QString &format, Args &&...args) const
    {
        write(LogLevel::Debug, format, {LogValue(std::forward<Args>(args))...});
    }
    template<class... Args> void info(const QString &format, Args &&...args) const
    {
        write(LogLevel::Info, format, {LogValue(std::forward<Args>(args))...});
    }
    template<class... Args> void notice(const QString &format, Args &&...args) const
    {
        write(LogLevel::Notice, format, {LogValue(std::forward<Args>(args))...});
    }
    template<class... Args> void error(const QString &format, Args &&...args) const
    {
        write(LogLevel::Error, format, {LogValue(std::forward<Args>(args))...});
    }
    template<class... Args> void fault(const QString &format, Args &&...args) const
    {
        write(LogLevel::Fault, format, {LogValue(std::forward<Args>(args))...});
    }

    void write(LogLevel level, const QString &format, const QList<LogValue> &args) const;

    // Renders a message as it is written: %N replaced, private values hidden.
    static QString render(const QString &format, const QList<LogValue> &args);

    using Sink = std::function<void(const LogEntry &)>;
    // Adds a sink that sees every entry of every logger; returns its handle.
    static int addSink(Sink sink);
    static void removeSink(int handle);
    // Turns the standard error copy on or off (tests keep their output quiet).
    static void setWritesToStandardError(bool enabled);

private:
    QString m_subsystem;
    QString m_category;
};

} // namespace tollix::platform
