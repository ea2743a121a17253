#pragma once

#include "handoff/HandoffCaptures.h"
#include "handoff/MCPTools.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <coroutine>
#include <mutex>
#include <optional>
#include <vector>

namespace tollix {

// Carries tool calls from the server's thread to the thread the captures
// live on, and their results back. Each side takes in one event whatever
// queued up while it was busy, so a burst of calls costs one wake-up of each
// thread, and a call needs no allocation of its own: it waits in the frame
// of the coroutine that awaits it. Made on the captures' thread.
class ToolCallHop
{
public:
    // serverContext lives on the server's thread.
    ToolCallHop(HandoffCaptures &captures, QObject *serverContext);
    ToolCallHop(const ToolCallHop &) = delete;
    ToolCallHop &operator=(const ToolCallHop &) = delete;

    // Awaited on the server's thread; resumes there with the tool's result.
    class Call
    {
    public:
        Call(ToolCallHop &hop, QString name, QJsonObject arguments)
            : m_hop(hop), m_name(std::move(name)), m_arguments(std::move(arguments))
        {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        // The tool's result, with the captures' revision just after it ran
        // when they count their changes: the one the result belongs to.
        struct Result
        {
            MCPTools::ToolText text;
            std::optional<quint64> revision;
        };
        // Writes a success's JSON here, off the captures' thread.
        Result await_resume() { return Result{m_answer.written(), m_revision}; }

    private:
        friend class ToolCallHop;
        ToolCallHop &m_hop;
        QString m_name;
        QJsonObject m_arguments;
        MCPTools::ToolAnswer m_answer;
        std::optional<quint64> m_revision;
        std::coroutine_handle<> m_waiting;
    };

private:
    void submit(Call *call);
    void runQueued();
    void answer(std::vector<Call *> batch);
    void resumeAnswered();

    HandoffCaptures &m_captures;
    QObject m_capturesContext;
    QObject *m_serverContext;
    std::mutex m_mutex;
    std::vector<Call *> m_queued;
    std::vector<Call *> m_answered;
};

} // namespace tollix
