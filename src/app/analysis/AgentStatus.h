#pragma once

#include <QString>

namespace tollix {

// What the check of the analysis agent found: it answered (with its text),
// it cannot be used (with the reason), or a check is running.
class AgentStatus
{
public:
    enum class State { ok, failed, checking };

    static AgentStatus ok(QString text) { return AgentStatus(State::ok, std::move(text)); }
    static AgentStatus failed(QString reason)
    {
        return AgentStatus(State::failed, std::move(reason));
    }
    static AgentStatus checking() { return AgentStatus(State::checking, {}); }

    State state() const { return m_state; }
    // The answer or the reason; empty while checking.
    const QString &text() const { return m_text; }

    bool operator==(const AgentStatus &) const = default;

private:
    AgentStatus(State state, QString text) : m_state(state), m_text(std::move(text)) {}

    State m_state;
    QString m_text;
};

} // namespace tollix
