#pragma once

#include "platform/screen/WindowServer.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// The base of tests that talk to the X server of scripts/with-test-services.
// It fails without a display, and it stays connected for the whole test: an
// X server without a client resets itself, which would move the pointer
// back and refuse connections for a moment.
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
            << "The screen tests need an X display; run them with scripts/with-test-services";
        m_server = std::make_unique<platform::WindowServer>();
    }

    platform::WindowServer &server() { return *m_server; }

private:
    std::unique_ptr<platform::WindowServer> m_server;
};

} // namespace tollix::test
