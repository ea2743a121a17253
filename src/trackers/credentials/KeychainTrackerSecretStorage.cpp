#include "trackers/credentials/KeychainTrackerSecretStorage.h"

#include "storage/KeychainStore.h"

namespace tollix {

KeychainTrackerSecretStorage::KeychainTrackerSecretStorage(QString service)
    : m_service(std::move(service))
{}

QString KeychainTrackerSecretStorage::defaultService()
{
    return KeychainStore::service();
}

QString KeychainTrackerSecretStorage::label(const QString &account)
{
    return QStringLiteral("Tollix \u2013 ") + account;
}

std::optional<QByteArray> KeychainTrackerSecretStorage::read(const QString &account)
{
    try {
        return KeychainStore::secretStore()->read(m_service, account);
    } catch (const platform::SecretStoreError &) {
        return std::nullopt;
    }
}

void KeychainTrackerSecretStorage::write(const QByteArray &data, const QString &account)
{
    try {
        KeychainStore::secretStore()->save(m_service, account, label(account), data);
    } catch (const platform::SecretStoreError &error) {
        throw KeychainStore::KeychainError(error.status(), error.message());
    }
}

void KeychainTrackerSecretStorage::remove(const QString &account)
{
    try {
        KeychainStore::secretStore()->remove(m_service, account);
    } catch (const platform::SecretStoreError &error) {
        throw KeychainStore::KeychainError(error.status(), error.message());
    }
}

} // namespace tollix
