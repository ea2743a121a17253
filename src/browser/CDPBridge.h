#pragma once

#include "browser/CDPDispatcher.h"
#include "browser/ElementHit.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace tollix {

// Reads a Chromium-family browser that runs with remote debugging on this
// machine: every 4 seconds it lists the pages of the browser's endpoint,
// keeps one protocol socket per page, and turns what the pages report into
// timeline events (CDPDispatcher). All of that happens on a thread of its own
// ("com.tollix.cdp") with its own event loop; the hooks are called there.
//
// The owner sets the hooks, then starts and stops the bridge from its own
// thread; lastURL() and browserVersion() are safe from any thread.
class CDPBridge
{
public:
    static constexpr int defaultPort = 9222;

    struct Options
    {
        QString host = QStringLiteral("127.0.0.1");
        int port = defaultPort;
        // How often the endpoint's page listing is read.
        int pollIntervalMs = 4000;
        // How long an endpoint request may take.
        int requestTimeoutMs = 2000;
        // How long an element probe waits for the page's answer.
        int probeTimeoutMs = 1500;
    };

    CDPBridge();
    explicit CDPBridge(Options options);
    ~CDPBridge();

    CDPBridge(const CDPBridge &) = delete;
    CDPBridge &operator=(const CDPBridge &) = delete;

    const Options &options() const { return m_options; }

    // Takes effect for the events that follow; set them before start().
    void setHooks(CDPDispatcher::Hooks hooks);

    // Returns at once. Starts polling unless already running; asks for the
    // browser's version at every call.
    void start();
    // Returns at once; the bridge then closes its sockets, forgets its pages
    // and reports 0 connections.
    void stop();

    // The recorded tab's URL (scrubbed) and the browser's product string, as
    // last known; both are cleared by stop().
    std::optional<QString> lastURL() const;
    std::optional<QString> browserVersion() const;

    // The element of the recorded tab under a screen point, or nothing when
    // no tab is recorded, the point is outside its page or the page does not
    // answer in time. Finishes on the bridge's thread.
    QFuture<std::optional<ElementHit>> resolveElement(double screenX, double screenY);

private:
    class Worker;

    void setBrowserVersion(std::optional<QString> version);

    Options m_options;
    std::unique_ptr<QThread> m_thread;
    Worker *m_worker = nullptr;

    mutable std::mutex m_versionMutex;
    std::optional<QString> m_browserVersion;
};

} // namespace tollix
