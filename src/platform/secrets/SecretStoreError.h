#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix::platform {

// Why a secret store could not answer: no Secret Service on the session bus,
// a locked keyring, a refused request. Carries the system's status code and
// its message; neither ever holds a secret's value.
class SecretStoreError : public Error<SecretStoreError>
{
public:
    // The status the Secret Service gives a request on a locked item.
    static constexpr qint32 lockedStatus = 2;

    SecretStoreError(qint32 status, QString message);

    // The keyring holding the item is locked, and unlocking it is left to the
    // user's desktop.
    static SecretStoreError locked();

    qint32 status() const { return m_status; }
    // The system's message for the status; empty when it gave none.
    const QString &message() const { return m_message; }
    const QString &description() const { return m_message; }

private:
    qint32 m_status;
    QString m_message;
};

} // namespace tollix::platform
