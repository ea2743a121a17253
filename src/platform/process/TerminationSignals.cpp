#include "platform/process/TerminationSignals.h"

#include "platform/process/SignalNotifier.h"

namespace tollix::platform {

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent), m_notifier(new SignalNotifier(QList<int>(signalNumbers), this))
{
    connect(m_notifier, &SignalNotifier::received, this, [this](int signalNumber) {
        ++m_requestCount;
        emit terminationRequested(signalNumber);
    });
}

TerminationSignals::~TerminationSignals() = default;

} // namespace tollix::platform
