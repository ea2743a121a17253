#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>

namespace tollix::platform {

class SignalNotifier;

// Turns the signals that ask the process to end (SIGTERM, SIGINT, SIGHUP by
// default) into a Qt signal on the thread that installed them, so a quit
// runs its preparation in the event loop instead of dying inside a handler.
//
// A signal has one handler at a time: installing a second instance for a
// signal that the first one handles throws. Destroying it restores the
// signals' earlier handling.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::initializer_list<int> signalNumbers = {SIGTERM, SIGINT,
                                                                            SIGHUP},
                                QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // How many requests arrived so far; a second request while a quit is
    // being prepared is the user insisting.
    int requestCount() const { return m_requestCount; }

signals:
    void terminationRequested(int signalNumber);

private:
    SignalNotifier *m_notifier = nullptr;
    int m_requestCount = 0;
};

} // namespace tollix::platform
