#pragma once

#include "handoff/AmpOrbState.h"
#include "handoff/ProcessStream.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <memory>
#include <mutex>
#include <optional>

namespace tollix {

// One Amp run, followed from the thread it was started on: events arrive
// there in order through event(), beginning with the starting state and
// ending with the final state, after which finished() and finalState()
// report it. Kept alive by its run until it has ended, and then by the end
// until it has been delivered.
class AmpOrbRun : public QObject, public std::enable_shared_from_this<AmpOrbRun>
{
    Q_OBJECT

public:
    AmpOrbRun();
    ~AmpOrbRun() override;

    AmpOrbState currentState() const;
    std::optional<QString> currentThreadID() const;
    std::optional<QString> currentPullRequest() const;

    // Completes with the final state, on the run's thread.
    QFuture<AmpOrbState> finalState() const { return m_finalState; }

    // Stops the run: the child is stopped and, unless it had already ended,
    // the run fails with "Cancelled.".
    void cancel();
    bool isCancelled() const;

    // The run's side, callable from any thread.
    void deliver(const AmpOrbEvent &event);
    // Moves to state unless the current state is final or equal; delivers
    // the change.
    void setState(const AmpOrbState &state);
    // Records what the output revealed; returns the pull request when it is
    // new.
    std::optional<QString> record(const std::optional<QString> &threadID,
                                  const std::optional<QString> &pullRequest);
    void setStream(std::shared_ptr<ProcessStream> stream);
    // Delivers the end: finished(), finalState(). Call it once, after the
    // last state.
    void end();

signals:
    void event(const tollix::AmpOrbEvent &event);
    void finished(const tollix::AmpOrbState &state);

private:
    mutable std::mutex m_mutex;
    AmpOrbState m_state;
    std::optional<QString> m_threadID;
    std::optional<QString> m_pullRequest;
    std::shared_ptr<ProcessStream> m_stream;
    bool m_cancelled = false;
    std::shared_ptr<QPromise<AmpOrbState>> m_promise;
    QFuture<AmpOrbState> m_finalState;
};

} // namespace tollix
