#include "platform/log/Logger.h"

#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#ifdef TOLLIX_HAVE_JOURNAL
#include <syslog.h>
#include <systemd/sd-journal.h>
#endif

namespace tollix::platform {

namespace {

struct SinkRegistry
{
    std::mutex mutex;
    std::map<int, Logger::Sink> sinks;
    int nextHandle = 1;
};

SinkRegistry &registry()
{
    static SinkRegistry instance;
    return instance;
}

std::atomic<bool> &standardErrorEnabled()
{
    static std::atomic<bool> enabled{qEnvironmentVariableIsEmpty("TOLLIX_LOG_QUIET")};
    return enabled;
}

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
    return "notice";
}

#ifdef TOLLIX_HAVE_JOURNAL
int journalPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return LOG_DEBUG;
    case LogLevel::Info:
        return LOG_INFO;
    case LogLevel::Notice:
        return LOG_NOTICE;
    case LogLevel::Error:
        return LOG_ERR;
    case LogLevel::Fault:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

bool journalReachable()
{
    static const bool reachable = QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
    return reachable;
}
#endif

void writeOut(const LogEntry &entry)
{
#ifdef TOLLIX_HAVE_JOURNAL
    if (journalReachable()) {
        sd_journal_send("MESSAGE=%s", entry.message.toUtf8().constData(), "PRIORITY=%i",
                        journalPriority(entry.level), "SYSLOG_IDENTIFIER=tollix",
                        "TOLLIX_SUBSYSTEM=%s", entry.subsystem.toUtf8().constData(),
                        "TOLLIX_CATEGORY=%s", entry.category.toUtf8().constData(), nullptr);
    }
#endif
    if (standardErrorEnabled().load()) {
        const QByteArray line =
            QStringLiteral("tollix[%1] %2: %3\n")
                .arg(entry.category, QLatin1String(levelName(entry.level)), entry.message)
                .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    }
}

} // namespace

LogValue LogValue::publicText(const QString &text)
{
    LogValue value(text);
    value.m_public = true;
    return value;
}

Logger::Logger(QString subsystem, QString category)
    : m_subsystem(std::move(subsystem)), m_category(std::move(category))
{}

QString Logger::render(const QString &format, const QList<LogValue> &args)
{
    static const QString hidden = QStringLiteral("<private>");
    QString out;
    out.reserve(format.size() + 32);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size() && format.at(i + 1).isDigit()) {
            const int index = format.at(i + 1).digitValue() - 1;
            if (index >= 0 && index < args.size()) {
                const LogValue &value = args.at(index);
                out += value.isPublic() ? value.text() : hidden;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void Logger::write(LogLevel level, const QString &format, const QList<LogValue> &args) const
{
    const LogEntry entry{m_subsystem, m_category, level, render(format, args)};
    writeOut(entry);

    std::vector<Sink> sinks;
    {
        std::lock_guard lock(registry().mutex);
        for (const auto &[handle, sink] : registry().sinks)
            sinks.push_back(sink);
    }
    for (const Sink &sink : sinks)
        sink(entry);
}

int Logger::addSink(Sink sink)
{
    std::lock_guard lock(registry().mutex);
    const int handle = registry().nextHandle++;
    registry().sinks.emplace(handle, std::move(sink));
    return handle;
}

void Logger::removeSink(int handle)
{
    std::lock_guard lock(registry().mutex);
    registry().sinks.erase(handle);
}

void Logger::setWritesToStandardError(bool enabled)
{
    standardErrorEnabled().store(enabled);
}

} // namespace tollix::platform
