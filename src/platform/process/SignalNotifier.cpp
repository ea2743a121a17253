#include "platform/process/SignalNotifier.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tollix::platform {

namespace {

// One more than the write end of the pipe of the notifier that holds each
// signal, 0 for none: all a handler may touch is a plain int read
// atomically.
std::atomic<int> g_writeEnds[NSIG];

extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeEnds[signalNumber].load(std::memory_order_relaxed) - 1;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a pending signal; losing this byte is fine.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool isHandleable(int signalNumber)
{
    return signalNumber > 0 && signalNumber < NSIG && signalNumber != SIGKILL &&
           signalNumber != SIGSTOP;
}

} // namespace

SignalNotifier::SignalNotifier(const QList<int> &signalNumbers, QObject *parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Couldn't create the signal pipe");
    m_readEnd = fds[0];
    m_writeEnd = fds[1];
    for (int signalNumber : signalNumbers) {
        int expected = 0;
        if (!isHandleable(signalNumber) ||
            !g_writeEnds[signalNumber].compare_exchange_strong(expected, m_writeEnd + 1)) {
            for (int taken : std::as_const(m_signalNumbers))
                g_writeEnds[taken].store(0);
            ::close(m_readEnd);
            ::close(m_writeEnd);
            throw std::logic_error("Signal " + std::to_string(signalNumber) +
                                   " is already being handled");
        }
        m_signalNumbers.append(signalNumber);
    }

    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::readPending);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : std::as_const(m_signalNumbers)) {
        // Children that stop or continue are no news to anyone here.
        action.sa_flags = SA_RESTART | (signalNumber == SIGCHLD ? SA_NOCLDSTOP : 0);
        struct sigaction previous = {};
        ::sigaction(signalNumber, &action, &previous);
        m_previous.append(previous);
    }
}

SignalNotifier::~SignalNotifier()
{
    for (qsizetype i = 0; i < m_signalNumbers.size(); ++i) {
        ::sigaction(m_signalNumbers.at(i), &m_previous.at(i), nullptr);
        g_writeEnds[m_signalNumbers.at(i)].store(0);
    }
    delete m_notifier;
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void SignalNotifier::readPending()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, bytes, sizeof bytes);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

} // namespace tollix::platform
