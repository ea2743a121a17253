#include "platform/secrets/MemorySecretStore.h"
#include "platform/secrets/SecretServiceStore.h"

#include "support/TestKeyring.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using tollix::platform::MemorySecretStore;
using tollix::platform::SecretServiceStore;
using tollix::platform::SecretStore;
using tollix::platform::SecretStoreError;
using tollix::test::TestKeyring;

namespace {

// One kind of store and a way to see the labels of its items.
struct StoreKind
{
    const char *name;
    bool usesKeyring;
    std::function<std::shared_ptr<SecretStore>()> make;
    std::function<QStringList(SecretStore &, const QString &, const QString &)> labels;
};

QStringList memoryLabels(SecretStore &store, const QString &service, const QString &account)
{
    QStringList labels;
    for (const auto &item : static_cast<MemorySecretStore &>(store).items())
        if (item.service == service && item.account == account)
            labels.append(item.label);
    return labels;
}

void PrintTo(const StoreKind &kind, std::ostream *out)
{
    *out << kind.name;
}

const StoreKind storeKinds[] = {
    {"Memory", false, [] { return std::make_shared<MemorySecretStore>(); }, memoryLabels},
    {"SecretService", true, [] { return std::make_shared<SecretServiceStore>(); },
     [](SecretStore &, const QString &service, const QString &account) {
         return TestKeyring::labels(service, account);
     }},
};

// Both stores keep to the same rules; the one over the Secret Service is
// checked against the real keyring of the test services.
class SecretStoreContract : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        if (GetParam().usesKeyring) {
            ASSERT_TRUE(TestKeyring::available());
        }
        store = GetParam().make();
    }

    void TearDown() override
    {
        if (store && GetParam().usesKeyring) {
            TestKeyring::clear(service, QStringLiteral("first"));
            TestKeyring::clear(service, QStringLiteral("second"));
        }
    }

    QStringList labels(const QString &account)
    {
        return GetParam().labels(*store, service, account);
    }

    // A service of its own, so that tests running side by side on one
    // keyring never see each other's items.
    const QString service =
        QStringLiteral("tollix-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::shared_ptr<SecretStore> store;
};

TEST_P(SecretStoreContract, SavesReplacesAndRemovesItemsByServiceAndAccount)
{
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");
    EXPECT_EQ(store->read(service, first), std::nullopt);

    store->save(service, first, QStringLiteral(u"Tollix \u2013 first"), "one");
    store->save(service, second, QStringLiteral(u"Tollix \u2013 second"), "other");
    EXPECT_EQ(store->read(service, first), QByteArray("one"));
    EXPECT_EQ(store->read(QStringLiteral("tollix-test-elsewhere"), first), std::nullopt);

    store->save(service, first, QStringLiteral("A later label"), "two");
    EXPECT_EQ(store->read(service, first), QByteArray("two"));
    EXPECT_EQ(labels(first), QStringList{QStringLiteral(u"Tollix \u2013 first")});

    store->remove(service, first);
    EXPECT_EQ(store->read(service, first), std::nullopt);
    EXPECT_EQ(labels(first), QStringList{});
    EXPECT_EQ(store->read(service, second), QByteArray("other"));
    EXPECT_NO_THROW(store->remove(service, first));
}

TEST_P(SecretStoreContract, KeepsValuesByteForByte)
{
    const QByteArray values[] = {
        "sk-proj-abc123",
        QStringLiteral(u"\u043a\u043b\u044e\u0447 \u2013 \U0001F511").toUtf8(),
        QByteArray("\x00\xff\xfe{\"token\":1}\n", 16),
        "",
    };
    for (const QByteArray &value : values) {
        store->save(service, QStringLiteral("first"), QStringLiteral("label"), value);
        EXPECT_EQ(store->read(service, QStringLiteral("first")), value) << value.toHex().data();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::ValuesIn(storeKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
