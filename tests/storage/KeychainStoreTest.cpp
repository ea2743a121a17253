#include "storage/KeychainStore.h"

#include "platform/secrets/MemorySecretStore.h"
#include "support/LogCapture.h"
#include "support/TestKeyring.h"

#include <gtest/gtest.h>

#include <memory>

using tollix::fromText;
using tollix::keychainKeyText;
using tollix::KeychainStore;
using tollix::platform::LogLevel;
using tollix::platform::MemorySecretStore;
using tollix::platform::SecretStoreError;
using tollix::test::LogCapture;
using tollix::test::TestKeyring;
using Key = KeychainStore::Key;
using Item = MemorySecretStore::Item;
using Operation = MemorySecretStore::Operation;

namespace {

const QString currentService = QStringLiteral("com.tollix.app");
const QString formerService = QStringLiteral("com.venlow.app");

TEST(KeychainStoreKey, AccountNamesAreTheOnlyTextsAccepted)
{
    const std::pair<Key, QString> accounts[] = {
        {Key::openAIAPIKey, QStringLiteral("openai-api-key")},
        {Key::githubToken, QStringLiteral("github-token")},
        {Key::chatgptTokens, QStringLiteral("chatgpt-oauth-tokens")},
        {Key::geminiAPIKey, QStringLiteral("gemini-api-key")},
    };
    QList<Key> order;
    for (const auto &[key, account] : accounts) {
        EXPECT_EQ(KeychainStore::accountName(key), account);
        EXPECT_EQ(fromText<Key>(account), key);
        EXPECT_EQ(KeychainStore::label(key), QStringLiteral(u"Tollix \u2013 ") + account);
        order.append(key);
    }
    EXPECT_EQ(keychainKeyText.allCases(), order);

    for (const QString &text : {QStringLiteral("GitHub-Token"), QStringLiteral("github-token "),
                                QStringLiteral("githubToken"), QString()})
        EXPECT_EQ(fromText<Key>(text), std::nullopt) << text.toStdString();
}

TEST(KeychainStoreError, DescriptionUsesTheSystemMessageOrTheStatus)
{
    const struct
    {
        qint32 status;
        QString message;
        QString description;
    } cases[] = {
        {2, QStringLiteral("The keyring is locked."),
         QStringLiteral("Keychain error: The keyring is locked.")},
        {-25300, QString(), QStringLiteral("Keychain error: OSStatus -25300")},
        {42, QString(), QStringLiteral("Keychain error: OSStatus 42")},
    };
    for (const auto &testCase : cases) {
        const KeychainStore::KeychainError error(testCase.status, testCase.message);
        EXPECT_EQ(error.status(), testCase.status);
        EXPECT_EQ(error.description(), testCase.description);
    }
}

// KeychainStore over a store in memory, which the test can fill and break.
class KeychainStoreInMemory : public ::testing::Test
{
protected:
    void SetUp() override { KeychainStore::setSecretStore(memory); }
    void TearDown() override { KeychainStore::setSecretStore(nullptr); }

    static Item current(Key key, const QByteArray &value)
    {
        return {currentService, KeychainStore::accountName(key), KeychainStore::label(key), value};
    }
    static Item former(Key key, const QByteArray &value)
    {
        return {formerService, KeychainStore::accountName(key), QStringLiteral("Venlow"), value};
    }

    void failOn(Operation failing, const QString &service, const SecretStoreError &error)
    {
        memory->setFailureRule([=](Operation operation, const QString &itemService,
                                   const QString &) -> std::optional<SecretStoreError> {
            if (operation == failing && itemService == service)
                return error;
            return std::nullopt;
        });
    }

    // Whether any log line shows text, which must never happen to a secret.
    bool logShows(const LogCapture &log, const QString &text) const
    {
        for (const auto &entry : log.entries())
            if (entry.message.contains(text))
                return true;
        return false;
    }

    std::shared_ptr<MemorySecretStore> memory = std::make_shared<MemorySecretStore>();
};

TEST_F(KeychainStoreInMemory, ReadWithoutAnyItemGivesNothingAndChangesNothing)
{
    LogCapture log;
    std::optional<KeychainStore::KeychainError> failure;
    EXPECT_EQ(KeychainStore::read(Key::githubToken, &failure), std::nullopt);
    EXPECT_FALSE(failure.has_value());
    EXPECT_TRUE(memory->items().isEmpty());
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(KeychainStoreInMemory, ReadPrefersTheCurrentItemAndLeavesTheFormerOne)
{
    memory->add(former(Key::openAIAPIKey, "sk-old"));
    memory->add(current(Key::openAIAPIKey, "sk-new"));
    EXPECT_EQ(KeychainStore::read(Key::openAIAPIKey), QStringLiteral("sk-new"));
    EXPECT_EQ(memory->items(), (QList<Item>{former(Key::openAIAPIKey, "sk-old"),
                                            current(Key::openAIAPIKey, "sk-new")}));
}

TEST_F(KeychainStoreInMemory, ReadMovesAFormerItemOnce)
{
    const QString tokens = QStringLiteral(R"({"access_token":"at-1"})");
    memory->add(former(Key::chatgptTokens, tokens.toUtf8()));
    {
        LogCapture log;
        EXPECT_EQ(KeychainStore::read(Key::chatgptTokens), tokens);
        EXPECT_EQ(memory->items(), QList<Item>{current(Key::chatgptTokens, tokens.toUtf8())});
        EXPECT_TRUE(log.contains(
            LogLevel::Info, QStringLiteral("app"),
            QStringLiteral(
                "Migrated Keychain item chatgpt-oauth-tokens from the old Venlow service")));
        EXPECT_EQ(log.entries().size(), 1);
    }
    LogCapture log;
    EXPECT_EQ(KeychainStore::read(Key::chatgptTokens), tokens);
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(KeychainStoreInMemory, SavingTwiceKeepsOneItemWithItsFirstLabel)
{
    memory->add(
        {currentService, QStringLiteral("gemini-api-key"), QStringLiteral("Made elsewhere"), "x"});
    KeychainStore::save(QStringLiteral("first"), Key::geminiAPIKey);
    KeychainStore::save(QStringLiteral(u"cl\u00e9 \U0001F511"), Key::geminiAPIKey);
    const Item expected{currentService, QStringLiteral("gemini-api-key"),
                        QStringLiteral("Made elsewhere"),
                        QStringLiteral(u"cl\u00e9 \U0001F511").toUtf8()};
    EXPECT_EQ(memory->items(), QList<Item>{expected});

    KeychainStore::save(QStringLiteral("sk-1"), Key::openAIAPIKey);
    EXPECT_EQ(memory->items().last(), current(Key::openAIAPIKey, "sk-1"));
}

TEST_F(KeychainStoreInMemory, DeleteRemovesOnlyTheCurrentItemAndNeverReports)
{
    EXPECT_NO_THROW(KeychainStore::remove(Key::githubToken));

    memory->add(current(Key::githubToken, "ghp-new"));
    memory->add(former(Key::githubToken, "ghp-old"));
    memory->add(current(Key::openAIAPIKey, "sk"));
    KeychainStore::remove(Key::githubToken);
    EXPECT_EQ(memory->items(),
              (QList<Item>{former(Key::githubToken, "ghp-old"), current(Key::openAIAPIKey, "sk")}));

    LogCapture log;
    failOn(Operation::remove, currentService, SecretStoreError::locked());
    EXPECT_NO_THROW(KeychainStore::remove(Key::openAIAPIKey));
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("app"),
                             QStringLiteral("Deleting Keychain item openai-api-key of "
                                            "com.tollix.app failed: Keychain error: The keyring "
                                            "holding the secret is locked.")));
}

TEST_F(KeychainStoreInMemory, FailedSaveThrowsTheStoresStatusAndKeepsTheSecretOutOfTheLog)
{
    LogCapture log;
    failOn(Operation::save, currentService, SecretStoreError(3, QStringLiteral("No such object")));
    try {
        KeychainStore::save(QStringLiteral("sk-secret-value"), Key::openAIAPIKey);
        FAIL() << "save did not fail";
    } catch (const KeychainStore::KeychainError &error) {
        EXPECT_EQ(error.status(), 3);
        EXPECT_EQ(error.description(), QStringLiteral("Keychain error: No such object"));
    }
    EXPECT_TRUE(log.contains(
        LogLevel::Error, QStringLiteral("app"),
        QStringLiteral(
            "Saving Keychain item openai-api-key failed: Keychain error: No such object")));
    EXPECT_FALSE(logShows(log, QStringLiteral("sk-secret-value")));
    EXPECT_TRUE(memory->items().isEmpty());
}

TEST_F(KeychainStoreInMemory, KeyringThatCannotAnswerReadsAsNothingAndSaysWhy)
{
    const SecretStoreError noService(2, QStringLiteral("The name org.freedesktop.secrets was "
                                                       "not provided by any .service files"));
    const struct
    {
        const char *name;
        QString failingService;
        SecretStoreError error;
    } cases[] = {
        {"no Secret Service", QString(), noService},
        {"current item locked", currentService, SecretStoreError::locked()},
        {"former item locked", formerService, SecretStoreError::locked()},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        memory = std::make_shared<MemorySecretStore>();
        KeychainStore::setSecretStore(memory);
        if (testCase.failingService != formerService)
            memory->add(current(Key::githubToken, "ghp-current"));
        memory->add(former(Key::githubToken, "ghp-former"));
        const QList<Item> before = memory->items();
        memory->setFailureRule([&](Operation, const QString &service,
                                   const QString &) -> std::optional<SecretStoreError> {
            if (testCase.failingService.isEmpty() || service == testCase.failingService)
                return testCase.error;
            return std::nullopt;
        });

        LogCapture log;
        std::optional<KeychainStore::KeychainError> failure;
        EXPECT_EQ(KeychainStore::read(Key::githubToken, &failure), std::nullopt);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->status(), testCase.error.status());
        EXPECT_EQ(failure->message(), testCase.error.message());
        EXPECT_TRUE(
            log.contains(LogLevel::Error, QStringLiteral("app"),
                         QRegularExpression(QStringLiteral("^Reading Keychain item "
                                                           "github-token of .* failed: ") +
                                            QRegularExpression::escape(failure->description()) +
                                            QStringLiteral("$"))));
        EXPECT_FALSE(logShows(log, QStringLiteral("ghp-")));
        memory->setFailureRule({});
        EXPECT_EQ(memory->items(), before);
    }
}

TEST_F(KeychainStoreInMemory, MoveThatCannotSaveKeepsTheFormerItemForTheNextRead)
{
    memory->add(former(Key::githubToken, "ghp-former"));
    failOn(Operation::save, currentService, SecretStoreError::locked());
    {
        LogCapture log;
        EXPECT_EQ(KeychainStore::read(Key::githubToken), QStringLiteral("ghp-former"));
        EXPECT_EQ(memory->items(), QList<Item>{former(Key::githubToken, "ghp-former")});
        EXPECT_FALSE(log.contains(LogLevel::Info, QStringLiteral("app"),
                                  QRegularExpression(QStringLiteral("^Migrated"))));
        EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("app"),
                                 QRegularExpression(QStringLiteral("^Saving Keychain item "
                                                                   "github-token failed"))));
    }
    memory->setFailureRule({});
    EXPECT_EQ(KeychainStore::read(Key::githubToken), QStringLiteral("ghp-former"));
    EXPECT_EQ(memory->items(), QList<Item>{current(Key::githubToken, "ghp-former")});
}

TEST_F(KeychainStoreInMemory, ValueThatIsNotUtf8ReadsAsNothing)
{
    memory->add(current(Key::openAIAPIKey, QByteArray("sk-\xff\xfe", 5)));
    std::optional<KeychainStore::KeychainError> failure;
    EXPECT_EQ(KeychainStore::read(Key::openAIAPIKey, &failure), std::nullopt);
    EXPECT_FALSE(failure.has_value());
}

// The same operations on the real keyring of the test services, through the
// Secret Service that KeychainStore uses when nothing is put in its place.
class KeychainStoreOnKeyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestKeyring::available());
        KeychainStore::setSecretStore(nullptr);
        clearItems();
    }
    void TearDown() override
    {
        if (TestKeyring::available())
            clearItems();
    }
    void clearItems()
    {
        for (const QString &service : {currentService, formerService})
            TestKeyring::clear(service, KeychainStore::accountName(key));
    }

    Key key = Key::geminiAPIKey;
};

TEST_F(KeychainStoreOnKeyring, SavesReadsAndDeletesSecrets)
{
    const QString account = KeychainStore::accountName(key);
    const QString secret = QStringLiteral(u"AIza-\u043a\u043b\u044e\u0447");
    KeychainStore::save(secret, key);
    EXPECT_EQ(TestKeyring::lookup(currentService, account), secret.toUtf8());
    EXPECT_EQ(TestKeyring::labels(currentService, account),
              QStringList{QStringLiteral(u"Tollix \u2013 gemini-api-key")});
    EXPECT_EQ(KeychainStore::read(key), secret);

    KeychainStore::save(QStringLiteral("AIza-second"), key);
    EXPECT_EQ(KeychainStore::read(key), QStringLiteral("AIza-second"));
    EXPECT_EQ(TestKeyring::labels(currentService, account),
              QStringList{QStringLiteral(u"Tollix \u2013 gemini-api-key")});

    KeychainStore::remove(key);
    std::optional<KeychainStore::KeychainError> failure;
    EXPECT_EQ(KeychainStore::read(key, &failure), std::nullopt);
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(TestKeyring::lookup(currentService, account), std::nullopt);
}

class KeychainStoreMoveOnKeyring : public KeychainStoreOnKeyring
{
protected:
    void SetUp() override
    {
        key = Key::chatgptTokens;
        KeychainStoreOnKeyring::SetUp();
    }
};

TEST_F(KeychainStoreMoveOnKeyring, MovesTheFormerItemToTheCurrentService)
{
    const QString account = KeychainStore::accountName(key);
    const QByteArray tokens = R"({"refresh_token":"rt-1"})";
    ASSERT_TRUE(TestKeyring::store(formerService, account, QStringLiteral("Venlow"), tokens));

    LogCapture log;
    EXPECT_EQ(KeychainStore::read(key), QString::fromUtf8(tokens));
    EXPECT_EQ(TestKeyring::lookup(currentService, account), tokens);
    EXPECT_EQ(TestKeyring::labels(currentService, account),
              QStringList{QStringLiteral(u"Tollix \u2013 chatgpt-oauth-tokens")});
    EXPECT_EQ(TestKeyring::lookup(formerService, account), std::nullopt);
    EXPECT_TRUE(log.contains(
        LogLevel::Info, QStringLiteral("app"),
        QStringLiteral("Migrated Keychain item chatgpt-oauth-tokens from the old Venlow service")));
}

} // namespace
