#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>

class QSocketNotifier;

namespace tollix::platform {

// Turns the signals that ask the process to end (SIGTERM, SIGINT, SIGHUP by
// default) into a Qt signal on the thread that installed them, so a quit
// runs its preparation in the event loop instead of dying inside a handler.
// The handler only writes the signal's number into a pipe; everything else
// happens when the event loop reads it.
//
// One instance at a time: installing a second one while the first lives
// throws. Destroying it restores the signals' default dispositions.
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
    void readPendingSignals();

    QList<int> m_signalNumbers;
    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    int m_requestCount = 0;
};

} // namespace tollix::platform
