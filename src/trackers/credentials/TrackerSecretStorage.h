#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tollix {

// Where tracker credential records live: opaque data by account name.
// Synchronous; callable from any thread.
class TrackerSecretStorage
{
public:
    virtual ~TrackerSecretStorage() = default;

    // The stored data, or nothing, also when the store could not answer.
    virtual std::optional<QByteArray> read(const QString &account) = 0;
    // Creates or replaces the item; a failure leaves the previous item as it
    // was. Throws KeychainStore::KeychainError.
    virtual void write(const QByteArray &data, const QString &account) = 0;
    // Removes the item; having none is no failure. Throws
    // KeychainStore::KeychainError when the store refused, so a disconnect
    // can say that the secret is still stored.
    virtual void remove(const QString &account) = 0;
};

} // namespace tollix
