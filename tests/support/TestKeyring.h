#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace tollix::test {

// The throw-away GNOME Keyring that scripts/with-test-services starts,
// looked at from outside through secret-tool, the way another program on
// the desktop sees it. Tests that use the keyring begin with
// ASSERT_TRUE(TestKeyring::available()), so that a run without the test
// services fails instead of touching the user's own keyring.
class TestKeyring
{
public:
    static ::testing::AssertionResult available();

    // Adds an item with these attributes and label, as another program would.
    static ::testing::AssertionResult store(const QString &service, const QString &account,
                                            const QString &label, const QByteArray &value);
    // The value of an item with these attributes, or nothing.
    static std::optional<QByteArray> lookup(const QString &service, const QString &account);
    // The labels of all items with these attributes, one per item.
    static QStringList labels(const QString &service, const QString &account);
    // Removes all items with these attributes.
    static void clear(const QString &service, const QString &account);
    // Locks the collection that new items go to.
    static ::testing::AssertionResult lockDefaultCollection();

    // scripts/with-test-services, to give an isolated run a keyring of its own.
    static QString servicesScript();
};

} // namespace tollix::test
