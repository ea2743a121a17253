#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace tollix::test {

// Debian's Chromium, headless, with remote debugging on 127.0.0.1: a private
// profile, a free port (kept when it starts again), no network of its own.
// Its endpoint's helpers wait with the calling thread's event loop running.
class HeadlessChromium
{
public:
    HeadlessChromium();
    ~HeadlessChromium();

    HeadlessChromium(const HeadlessChromium &) = delete;
    HeadlessChromium &operator=(const HeadlessChromium &) = delete;

    // Starts the browser with one blank tab and waits until its endpoint
    // answers. The first start takes a free port; later ones take it again.
    ::testing::AssertionResult start();
    // Ends the browser and waits until it has gone.
    ::testing::AssertionResult quit();

    quint16 port() const { return m_port; }

    // The endpoint's listing, its tabs only.
    QJsonArray pages() const;
    // Opens a tab on url and gives its id.
    std::optional<QString> openTab(const QUrl &url) const;
    bool closeTab(const QString &id) const;
    // The debugger URL of the tab with that id.
    std::optional<QUrl> debuggerUrl(const QString &id) const;

private:
    std::optional<QByteArray> request(const QByteArray &verb, const QString &pathAndQuery) const;

    QTemporaryDir m_profile;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace tollix::test
