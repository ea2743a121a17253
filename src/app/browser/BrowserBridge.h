#pragma once

#include "browser/CDPDispatcher.h"
#include "browser/DebuggingBrowser.h"
#include "browser/ElementHit.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace tollix {

// The debugging browser's bridge as the model drives it, so tests can stand
// in for the browser. Driven from the main thread; the hooks are called on
// the bridge's own thread.
class BrowserBridge
{
public:
    virtual ~BrowserBridge() = default;

    // Takes effect for the events that follow.
    virtual void setHooks(CDPDispatcher::Hooks hooks) = 0;
    // Starts following the browser whose debugging endpoint listens on the
    // loopback port; returns at once.
    virtual void start(int port) = 0;
    // Returns at once; the bridge then reports 0 connections.
    virtual void stop() = 0;
    // The recorded tab's address (scrubbed) and the browser's product
    // string, as last known; safe from any thread.
    virtual std::optional<QString> lastURL() const = 0;
    virtual std::optional<QString> browserVersion() const = 0;
    // Whether a Chromium-family browser runs on this computer, with or
    // without its debugging endpoint. Looked up off the main thread.
    virtual QFuture<bool> chromiumBrowserRunning() const = 0;
    // The Chromium-family browser installed here, for the command that
    // starts it with remote debugging. Looked up off the main thread.
    virtual QFuture<std::optional<DebuggingBrowser>> installedBrowser() const = 0;
    // Whether a browser's debugging endpoint answers on the loopback port
    // now, whether or not the bridge follows it. Asked off the main thread,
    // with a time limit.
    virtual QFuture<bool> debuggingEndpointAnswers(int port) const = 0;
    // The recorded page's element under a screen point (root coordinates);
    // nothing when no page is recorded there or it does not answer in time.
    virtual QFuture<std::optional<ElementHit>> resolveElement(double screenX, double screenY) = 0;
};

} // namespace tollix
