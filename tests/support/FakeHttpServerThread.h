#pragma once

#include "support/FakeHttpServer.h"

#include <QThread>

#include <memory>

namespace tollix::test {

// A FakeHttpServer working on a thread of its own, for clients under test
// that block the test's thread while they wait for an answer. Configure and
// inspect it through server() as usual (see which members are safe to use
// from another thread there).
class FakeHttpServerThread
{
public:
    FakeHttpServerThread();
    ~FakeHttpServerThread();
    FakeHttpServerThread(const FakeHttpServerThread &) = delete;
    FakeHttpServerThread &operator=(const FakeHttpServerThread &) = delete;

    FakeHttpServer &server() const { return *m_server; }

private:
    QThread m_thread;
    // Lives on m_thread, so the server is made and destroyed there.
    QObject m_threadContext;
    std::unique_ptr<FakeHttpServer> m_server;
};

} // namespace tollix::test
