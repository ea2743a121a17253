#pragma once

#include "app/browser/BrowserBridge.h"

#include <QStringList>

#include <memory>

namespace tollix {

class CDPBridge;

// The bridge to the browser on this computer: one CDPBridge for the port
// last started with, made again when the port setting changed.
class SystemBrowserBridge final : public BrowserBridge
{
public:
    SystemBrowserBridge();
    ~SystemBrowserBridge() override;

    void setHooks(CDPDispatcher::Hooks hooks) override;
    void start(int port) override;
    void stop() override;
    std::optional<QString> lastURL() const override;
    std::optional<QString> browserVersion() const override;
    QFuture<bool> chromiumBrowserRunning() const override;
    QFuture<std::optional<DebuggingBrowser>> installedBrowser() const override;
    QFuture<bool> debuggingEndpointAnswers(int port) const override;
    QFuture<std::optional<ElementHit>> resolveElement(double screenX, double screenY) override;

    // Whether one of the process names (the kernel's short command names)
    // is a Chromium-family browser's.
    static bool hasChromiumProcess(const QStringList &processNames);

private:
    CDPDispatcher::Hooks m_hooks;
    std::unique_ptr<CDPBridge> m_bridge;
};

} // namespace tollix
