#pragma once

#include "platform/secrets/SecretStoreError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tollix::platform {

// A place that keeps secrets as items found by two texts, their service and
// their account. Operations are synchronous and may be called from any
// thread. Secrets are never written anywhere else: a store that cannot reach
// its keyring fails, it does not fall back to a file.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The value of the item with these attributes, or nothing when there is
    // none. Throws SecretStoreError when the store cannot answer.
    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;

    // Replaces the value of every item with these attributes; when there is
    // none, adds one with label. An existing item keeps its label. Throws
    // SecretStoreError.
    virtual void save(const QString &service, const QString &account, const QString &label,
                      const QByteArray &value) = 0;

    // Removes every item with these attributes; having none is no failure.
    // Throws SecretStoreError.
    virtual void remove(const QString &service, const QString &account) = 0;
};

} // namespace tollix::platform
