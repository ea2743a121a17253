#pragma once

#include <QObject>

namespace tollix::platform {

class SignalNotifier;

// Waits for the processes this one adopted as a subreaper (see
// becomeSubreaper), so that none of them stays behind as a zombie once it
// has ended: a program opened for a link, a browser's helpers.
//
// Only orphans are reaped, never a child that someone else waits for: the
// system gives orphans to the process's first thread, and of that thread's
// children those that a process descriptor here refers to (every QProcess
// holds one until it has collected its child) are left to their owner.
// Children of other threads (the tools that runChildProcess starts) are not
// looked at. Whoever starts a child on the first thread without a process
// descriptor must wait for it before returning to the event loop.
//
// Made on the first thread, once its event loop runs; one at a time.
class OrphanReaper final : public QObject
{
    Q_OBJECT

public:
    // Throws std::logic_error off the first thread or when SIGCHLD is
    // handled already.
    explicit OrphanReaper(QObject *parent = nullptr);
    ~OrphanReaper() override;

    // Waits for every orphan that has ended by now. Each SIGCHLD calls it
    // from the event loop; so does the constructor, for the orphans that
    // arrived before.
    void reapEnded();

signals:
    // exitStatus is the exit status, or 128 plus the number of the signal
    // that ended the process.
    void reaped(qint64 processId, int exitStatus);

private:
    SignalNotifier *m_childSignal = nullptr;
};

} // namespace tollix::platform
