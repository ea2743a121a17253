#pragma once

#include "trackers/credentials/TrackerSecretStorage.h"

#include <QString>

namespace tollix {

// Tracker credentials as keyring items beside the application's other
// secrets: same service, their own account names, and the label
// "Tollix – " and the account when created. Reads never fall back to the
// application's former service name. Talks to KeychainStore::secretStore().
class KeychainTrackerSecretStorage : public TrackerSecretStorage
{
public:
    explicit KeychainTrackerSecretStorage(QString service = defaultService());

    static QString defaultService();
    static QString label(const QString &account);

    const QString &service() const { return m_service; }

    std::optional<QByteArray> read(const QString &account) override;
    void write(const QByteArray &data, const QString &account) override;
    void remove(const QString &account) override;

private:
    QString m_service;
};

} // namespace tollix
