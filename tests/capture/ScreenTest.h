#pragma once

#include "platform/screen/WindowServer.h"

#include "TestXServer.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// The base of tests that talk to an X server. Each test gets an Xvfb server
// of its own, which DISPLAY names while the test runs, so tests running at
// the same time never see each other's windows, monitors or pointer moves.
// The test stays connected to it throughout, as an application would.
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_formerDisplay = qgetenv("DISPLAY");
        m_xServer = std::make_unique<TestXServer>();
        ASSERT_TRUE(m_xServer->isRunning()) << m_xServer->failure().toStdString();
        qputenv("DISPLAY", m_xServer->name().toUtf8());
        m_server = std::make_unique<platform::WindowServer>();
    }

    void TearDown() override
    {
        m_server.reset();
        m_xServer.reset();
        if (m_formerDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_formerDisplay);
    }

    platform::WindowServer &server() { return *m_server; }

private:
    QByteArray m_formerDisplay;
    std::unique_ptr<TestXServer> m_xServer;
    std::unique_ptr<platform::WindowServer> m_server;
};

} // namespace tollix::test
