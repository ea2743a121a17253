#include "platform/secrets/SecretServiceStore.h"

#include "support/IsolatedRun.h"
#include "support/TestKeyring.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using tollix::platform::SecretServiceStore;
using tollix::platform::SecretStoreError;
using tollix::test::inIsolatedRun;
using tollix::test::runCurrentTestIsolated;
using tollix::test::TestKeyring;

namespace {

QString uniqueService()
{
    return QStringLiteral("tollix-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct NamedOperation
{
    const char *name;
    std::function<void()> run;
};

// Runs each operation and gives the error it failed with, failing the test
// for one that did not fail.
QList<SecretStoreError> failuresOf(const QList<NamedOperation> &operations)
{
    QList<SecretStoreError> failures;
    for (const NamedOperation &operation : operations) {
        try {
            operation.run();
            ADD_FAILURE() << operation.name << " did not fail";
        } catch (const SecretStoreError &error) {
            failures.append(error);
        }
    }
    return failures;
}

TEST(SecretServiceStore, FindsAndUpdatesItemsThatOtherProgramsWrote)
{
    ASSERT_TRUE(TestKeyring::available());
    const QString service = uniqueService();
    const QString account = QStringLiteral("github-token");
    ASSERT_TRUE(TestKeyring::store(service, account, QStringLiteral("Written elsewhere"), "old"));

    SecretServiceStore store;
    EXPECT_EQ(store.read(service, account), QByteArray("old"));

    store.save(service, account, QStringLiteral(u"Tollix \u2013 github-token"), "new");
    EXPECT_EQ(TestKeyring::lookup(service, account), QByteArray("new"));
    EXPECT_EQ(TestKeyring::labels(service, account),
              QStringList{QStringLiteral("Written elsewhere")});

    store.remove(service, account);
    EXPECT_EQ(TestKeyring::lookup(service, account), std::nullopt);
}

// Runs on a session bus of its own on which no Secret Service can start, as
// on a desktop without any keyring daemon.
TEST(SecretServiceStore, FailsWithTheSystemsReasonWhenNoSecretServiceAnswers)
{
    if (!inIsolatedRun()) {
        EXPECT_TRUE(runCurrentTestIsolated({QStringLiteral("dbus-run-session"),
                                            QStringLiteral("--config-file=" TOLLIX_TEST_DATA_DIR
                                                           "/dbus/session-without-services.conf"),
                                            QStringLiteral("--")}));
        return;
    }
    SecretServiceStore store;
    const QString service = uniqueService();
    const QString account = QStringLiteral("account");
    const QList<SecretStoreError> failures = failuresOf({
        {"read", [&] { store.read(service, account); }},
        {"save", [&] { store.save(service, account, QStringLiteral("label"), "value"); }},
        {"remove", [&] { store.remove(service, account); }},
    });
    for (const SecretStoreError &failure : failures)
        EXPECT_TRUE(failure.message().contains(QStringLiteral("org.freedesktop.secrets")))
            << failure.message().toStdString();
}

// Locks the keyring, so it runs with test services of its own: the tests
// beside it keep theirs unlocked.
TEST(SecretServiceStore, LockedKeyringIsReportedAndNeverUnlocked)
{
    if (!inIsolatedRun()) {
        ASSERT_TRUE(TestKeyring::available());
        EXPECT_TRUE(runCurrentTestIsolated({TestKeyring::servicesScript()}));
        return;
    }
    ASSERT_TRUE(TestKeyring::available());
    const QString service = uniqueService();
    const QString present = QStringLiteral("present");
    ASSERT_TRUE(TestKeyring::store(service, present, QStringLiteral("label"), "secret"));
    ASSERT_TRUE(TestKeyring::lockDefaultCollection());

    SecretServiceStore store;
    const QList<SecretStoreError> failures = failuresOf({
        {"read", [&] { store.read(service, present); }},
        {"update", [&] { store.save(service, present, QStringLiteral("label"), "other"); }},
        {"add", [&] { store.save(service, QStringLiteral("new"), QStringLiteral("label"), "v"); }},
    });
    for (const SecretStoreError &failure : failures)
        EXPECT_EQ(failure.status(), SecretStoreError::lockedStatus)
            << failure.message().toStdString();
    EXPECT_EQ(store.read(service, QStringLiteral("absent")), std::nullopt);
}

} // namespace
