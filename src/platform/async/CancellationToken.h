#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace tollix::platform {

class CancellationState : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> cancelled = false;

signals:
    void cancelRequested();
};

// Lets the one who started an asynchronous operation cancel it. Copies share
// one state: cancelling any copy cancels them all, once and for good. A
// default-made token is never cancelled unless somebody cancels it. May be
// cancelled from any thread.
class CancellationToken
{
public:
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    // Throws TaskCancelled once the token is cancelled.
    void throwIfCancelled() const;

    // Calls action on context's thread when the token is cancelled later;
    // the connection ends with context. Check isCancelled() after
    // connecting, as a cancel that came before is not replayed.
    QMetaObject::Connection onCancel(QObject *context, std::function<void()> action) const;

private:
    std::shared_ptr<CancellationState> m_state;
};

} // namespace tollix::platform
