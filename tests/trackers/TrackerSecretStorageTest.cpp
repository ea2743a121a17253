#include "trackers/credentials/KeychainTrackerSecretStorage.h"

#include "platform/secrets/MemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "support/TestKeyring.h"

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::TestKeyring;

namespace {

const QString testService = QStringLiteral("com.tollix.tests.trackers");

// On the test keyring, the way another program on the desktop sees it.
class TrackerSecretStorageOnKeyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestKeyring::available());
        KeychainStore::setSecretStore(nullptr);
        clear();
    }
    void TearDown() override { clear(); }

    static void clear()
    {
        for (const QString &service :
             QStringList{testService, testService + QStringLiteral(".other")})
            TestKeyring::clear(service, QStringLiteral("tracker-gitlab"));
    }
};

TEST_F(TrackerSecretStorageOnKeyring, WritesReplacesAndRemovesOneLabelledItem)
{
    KeychainTrackerSecretStorage storage(testService);
    const QString account = QStringLiteral("tracker-gitlab");
    EXPECT_EQ(storage.read(account), std::nullopt);

    storage.write(R"({"host":"h","token":"one"})", account);
    storage.write(R"({"host":"h","token":"two"})", account);
    EXPECT_EQ(storage.read(account), QByteArray(R"({"host":"h","token":"two"})"));
    EXPECT_EQ(TestKeyring::lookup(testService, account),
              QByteArray(R"({"host":"h","token":"two"})"));
    EXPECT_EQ(TestKeyring::labels(testService, account),
              QStringList{QString::fromUtf8("Tollix \xE2\x80\x93 tracker-gitlab")});

    KeychainTrackerSecretStorage other(testService + QStringLiteral(".other"));
    EXPECT_EQ(other.read(account), std::nullopt);

    storage.remove(account);
    storage.remove(account);
    EXPECT_EQ(storage.read(account), std::nullopt);
    EXPECT_EQ(TestKeyring::lookup(testService, account), std::nullopt);
}

TEST(TrackerSecretStorage, KeyringFailuresReadAsMissingAndWritesThrow)
{
    auto memory = std::make_shared<platform::MemorySecretStore>();
    KeychainStore::setSecretStore(memory);
    KeychainTrackerSecretStorage storage;
    storage.write("old", QStringLiteral("tracker-jira"));

    memory->setFailureRule(
        [](platform::MemorySecretStore::Operation, const QString &, const QString &) {
            return std::optional<platform::SecretStoreError>(platform::SecretStoreError::locked());
        });
    EXPECT_EQ(storage.read(QStringLiteral("tracker-jira")), std::nullopt);
    EXPECT_THROW(storage.write("new", QStringLiteral("tracker-jira")),
                 KeychainStore::KeychainError);
    EXPECT_THROW(storage.remove(QStringLiteral("tracker-jira")), KeychainStore::KeychainError);

    memory->setFailureRule({});
    EXPECT_EQ(storage.read(QStringLiteral("tracker-jira")), QByteArray("old"));
    KeychainStore::setSecretStore(nullptr);
}

} // namespace
