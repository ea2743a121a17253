#include "platform/secrets/SecretStoreError.h"

namespace tollix::platform {

SecretStoreError::SecretStoreError(qint32 status, QString message)
    : m_status(status), m_message(std::move(message))
{}

SecretStoreError SecretStoreError::locked()
{
    return SecretStoreError(lockedStatus,
                            QStringLiteral("The keyring holding the secret is locked."));
}

} // namespace tollix::platform
