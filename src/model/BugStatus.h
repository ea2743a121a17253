#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tollix {

// Where a capture stands. Only a failure carries a value: its message.
class BugStatus
{
public:
    enum class State {
        saving,
        queued,
        savedForLater,
        waitingForProvider,
        analyzing,
        analyzed,
        failed
    };

    static BugStatus saving() { return BugStatus(State::saving); }
    static BugStatus queued() { return BugStatus(State::queued); }
    static BugStatus savedForLater() { return BugStatus(State::savedForLater); }
    static BugStatus waitingForProvider() { return BugStatus(State::waitingForProvider); }
    static BugStatus analyzing() { return BugStatus(State::analyzing); }
    static BugStatus analyzed() { return BugStatus(State::analyzed); }
    static BugStatus failed(QString message)
    {
        return BugStatus(State::failed, std::move(message));
    }

    State state() const { return m_state; }
    bool isFailed() const { return m_state == State::failed; }
    // The failure's message; empty for every other state.
    const QString &message() const { return m_message; }
    // The state in a word or two, as lists and agents read it: "saving",
    // "saved for later", "waiting for AI", "failed" ...
    QString word() const;

    bool operator==(const BugStatus &) const = default;

    // Reads {"state", "message"} and the older form, an object whose one key
    // names the case. Fails only when the value is not an object: unknown or
    // damaged content becomes a failure whose message says why.
    static BugStatus fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

private:
    explicit BugStatus(State state, QString message = {})
        : m_state(state), m_message(std::move(message))
    {}

    State m_state;
    QString m_message;
};

size_t qHash(const BugStatus &status, size_t seed = 0);

} // namespace tollix
