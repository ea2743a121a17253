#pragma once

#include <QList>
#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace tollix::platform {

// Turns process signals into a Qt signal on the thread that made the
// notifier, so that whatever a signal asks for runs in the event loop
// instead of inside a handler. The handler only writes the signal's number
// into a pipe; everything else happens when the event loop reads it.
// Signals of one kind that arrive close together may come as one.
//
// A signal is handled by one notifier at a time: taking one that another
// notifier holds throws. Destroying the notifier puts back the handling it
// found.
class SignalNotifier final : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(const QList<int> &signalNumbers, QObject *parent = nullptr);
    ~SignalNotifier() override;

    SignalNotifier(const SignalNotifier &) = delete;
    SignalNotifier &operator=(const SignalNotifier &) = delete;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QList<int> m_signalNumbers;
    QList<struct sigaction> m_previous;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tollix::platform
