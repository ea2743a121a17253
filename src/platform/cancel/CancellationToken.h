#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tollix {

// A request to stop shared between the one who may cancel a piece of work
// and the work itself. Copies share one state; a default-made token is a
// fresh one that nobody has cancelled yet. Safe to use from any thread.
class CancellationToken
{
public:
    class Subscription;

    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    // Throws CancellationError once the token is cancelled.
    void throwIfCancelled() const;

    // Calls callback once, on the cancelling thread, when the token is
    // cancelled, or at once when it already is. Dropping the subscription
    // withdraws a callback that has not started; one already running on the
    // cancelling thread finishes, so it should capture only what stays valid
    // (a QPointer, a shared pointer).
    [[nodiscard]] Subscription onCancel(std::function<void()> callback) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

class CancellationToken::Subscription
{
public:
    Subscription() = default;
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription();

private:
    friend class CancellationToken;
    Subscription(std::weak_ptr<State> state, quint64 id);
    void release();

    std::weak_ptr<State> m_state;
    quint64 m_id = 0;
};

} // namespace tollix
