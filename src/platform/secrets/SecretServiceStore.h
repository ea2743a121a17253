#pragma once

#include "platform/secrets/SecretStore.h"

namespace tollix::platform {

// The user's keyring through the freedesktop Secret Service (GNOME Keyring,
// KWallet) on the session bus. Items carry the string attributes `service`
// and `account`; they are matched on those two alone, so items written by
// other tools with the same attributes are found too. New items go to the
// default collection. A locked item or collection is reported as locked,
// never unlocked here: a password prompt must not block the caller.
class SecretServiceStore : public SecretStore
{
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    void save(const QString &service, const QString &account, const QString &label,
              const QByteArray &value) override;
    void remove(const QString &service, const QString &account) override;
};

} // namespace tollix::platform
