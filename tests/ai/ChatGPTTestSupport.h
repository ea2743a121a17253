#pragma once

#include "ai/ChatGPTAccountSetup.h"
#include "ai/ChatGPTTokens.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "support/FakeHttpServer.h"

#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// A JSON Web Token with these claims and no real signature.
QString unsignedToken(const QJsonObject &claims);

// The sign-in service and the ChatGPT back end on one loopback fake, and the
// keyring in memory.
class ChatGPTFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ChatGPTAccountSetup setup() const;
    // Stores a record whose access token expires secondsLeft after now.
    ChatGPTTokens storeTokens(qint64 secondsLeft, bool withAccount = true);
    std::optional<QByteArray> storedBytes() const;

    FakeHttpServer server;
    std::shared_ptr<platform::MemorySecretStore> keyring;
    // The clock the tokens are judged against.
    QDateTime now = QDateTime::currentDateTimeUtc();
};

} // namespace tollix::test
