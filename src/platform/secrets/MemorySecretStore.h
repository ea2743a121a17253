#pragma once

#include "platform/secrets/SecretStore.h"

#include <QList>

#include <functional>
#include <mutex>

namespace tollix::platform {

// A secret store held in memory, for tests of the code that keeps secrets.
// It follows the same rules as the keyring (labels kept on update, every
// matching item replaced or removed) and can be told to fail like one.
class MemorySecretStore : public SecretStore
{
public:
    struct Item
    {
        QString service;
        QString account;
        QString label;
        QByteArray value;

        friend bool operator==(const Item &, const Item &) = default;
    };

    enum class Operation { read, save, remove };
    // Decides whether an operation on an item fails, and how; nothing lets it
    // go ahead.
    using FailureRule = std::function<std::optional<SecretStoreError>(
        Operation, const QString &service, const QString &account)>;

    std::optional<QByteArray> read(const QString &service, const QString &account) override;
    void save(const QString &service, const QString &account, const QString &label,
              const QByteArray &value) override;
    void remove(const QString &service, const QString &account) override;

    // Puts an item in place as another program would, beside any others.
    void add(Item item);
    QList<Item> items() const;
    void setFailureRule(FailureRule rule);

private:
    void failIfRuled(Operation operation, const QString &service, const QString &account) const;

    mutable std::mutex m_mutex;
    QList<Item> m_items;
    FailureRule m_failureRule;
};

} // namespace tollix::platform
