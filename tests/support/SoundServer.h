#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace tollix::test {

// Runs pactl against the test services' sound server and gives its standard
// output, trimmed; nothing when it failed.
std::optional<QByteArray> pactl(const QStringList &arguments);

// Whether the test services' sound server answers.
bool soundServerAnswers();

} // namespace tollix::test

// Fails where the test services should be running, skips elsewhere.
#define REQUIRE_SOUND_SERVER()                                                                     \
    if (!tollix::test::soundServerAnswers()) {                                                     \
        if (qEnvironmentVariableIsSet("TOLLIX_TEST_SERVICES"))                                     \
            FAIL() << "the test services' sound server does not answer";                           \
        GTEST_SKIP() << "needs scripts/with-test-services";                                        \
    }
