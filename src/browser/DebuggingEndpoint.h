#pragma once

#include <QByteArray>
#include <QFuture>

namespace tollix {

// Whether a browser with remote debugging answers on this machine's loopback
// port now, asked once, independent of any recording: its endpoint's version
// must name the browser.
class DebuggingEndpoint
{
public:
    // How long the endpoint may take to answer.
    static constexpr int timeoutMs = 1500;

    // Whether a version reply names a browser: a JSON object with a string
    // "Browser".
    static bool namesBrowser(const QByteArray &version);

    // Asks on the thread pool; finishes within the time-out (and the pool's
    // wait for a free thread), false when nothing answers in time.
    static QFuture<bool> answers(int port);

    DebuggingEndpoint() = delete;
};

} // namespace tollix
