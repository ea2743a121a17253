#include "handoff/ToolCallHop.h"

#include <QFuture>
#include <QList>

namespace tollix {

ToolCallHop::ToolCallHop(HandoffCaptures &captures, QObject *serverContext)
    : m_captures(captures), m_serverContext(serverContext)
{}

void ToolCallHop::Call::await_suspend(std::coroutine_handle<> waiting)
{
    m_waiting = waiting;
    m_hop.submit(this);
}

void ToolCallHop::submit(Call *call)
{
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(call);
        wake = m_queued.size() == 1;
    }
    if (wake)
        QMetaObject::invokeMethod(
            &m_capturesContext, [this] { runQueued(); }, Qt::QueuedConnection);
}

void ToolCallHop::runQueued()
{
    std::vector<Call *> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queued);
    }
    // The briefs' input events are read elsewhere first: this thread reads
    // no capture's timeline.
    QList<QFuture<void>> loads;
    for (const Call *call : batch) {
        if (const std::optional<QUuid> id =
                MCPTools::briefCapture(call->m_name, call->m_arguments)) {
            QFuture<void> load = m_captures.loadBrief(*id);
            if (!load.isFinished())
                loads.append(load);
        }
    }
    if (loads.isEmpty())
        return answer(std::move(batch));
    QtFuture::whenAll(loads.begin(), loads.end())
        .then(&m_capturesContext,
              [this, batch = std::move(batch)](const QList<QFuture<void>> &) mutable {
                  answer(std::move(batch));
              });
}

void ToolCallHop::answer(std::vector<Call *> batch)
{
    for (Call *call : batch) {
        try {
            call->m_answer = MCPTools::answer(call->m_name, call->m_arguments, m_captures);
            // Read after the tool ran: what it changed itself is part of its
            // answer. A tool that failed this way leaves nothing to keep.
            if (const HandoffRevision *revision = m_captures.revision())
                call->m_revision = revision->current();
        } catch (const std::exception &error) {
            call->m_answer = {MCPTools::ToolResult{QString::fromUtf8(error.what()), true}, {}, {}};
        }
    }
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        wake = m_answered.empty();
        m_answered.insert(m_answered.end(), batch.begin(), batch.end());
    }
    if (wake)
        QMetaObject::invokeMethod(
            m_serverContext, [this] { resumeAnswered(); }, Qt::QueuedConnection);
}

void ToolCallHop::resumeAnswered()
{
    std::vector<Call *> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_answered);
    }
    for (Call *call : batch)
        call->m_waiting.resume();
}

} // namespace tollix
