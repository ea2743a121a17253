#include "platform/log/Logger.h"

#include <gtest/gtest.h>

using tollix::platform::Logger;
using tollix::platform::logPublic;

TEST(Logger, PrivateTextsAreHidden)
{
    EXPECT_EQ(
        Logger::render("Saving %1 failed: %2", {QStringLiteral("secret"), logPublic("disk full")}),
        QStringLiteral("Saving <private> failed: disk full"));
    EXPECT_EQ(Logger::render("%1 of %2 at 100%", {3, 4}), QStringLiteral("3 of 4 at 100%"));
}
