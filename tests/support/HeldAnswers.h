#pragma once

#include "support/FakeHttpServerThread.h"

#include <future>

namespace tollix::test {

// A fake service on its own thread whose answers wait until the test lets
// them go, so a client's request is still open while the test does what
// happens meanwhile (a quit, the model going away). Whatever is still held
// goes when this object does.
class HeldAnswers
{
public:
    HeldAnswers() : m_released(m_release.get_future().share()) {}
    ~HeldAnswers() { release(); }
    HeldAnswers(const HeldAnswers &) = delete;
    HeldAnswers &operator=(const HeldAnswers &) = delete;

    FakeHttpServer &server() const { return m_thread.server(); }

    // Answers requests to path with response, once released.
    void route(const QByteArray &method, const QString &path, const FakeResponse &response)
    {
        std::shared_future<void> released = m_released;
        server().route(method, path, [released, response](const RecordedRequest &) {
            released.wait();
            return response;
        });
    }

    void release()
    {
        if (m_isReleased)
            return;
        m_isReleased = true;
        m_release.set_value();
    }

private:
    // Made first and let go last: the server's thread ends only once nothing
    // it answers is held.
    FakeHttpServerThread m_thread;
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    bool m_isReleased = false;
};

} // namespace tollix::test
