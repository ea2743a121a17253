#include "platform/secrets/MemorySecretStore.h"

namespace tollix::platform {

namespace {

bool matches(const MemorySecretStore::Item &item, const QString &service, const QString &account)
{
    return item.service == service && item.account == account;
}

} // namespace

std::optional<QByteArray> MemorySecretStore::read(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    failIfRuled(Operation::read, service, account);
    for (const Item &item : std::as_const(m_items))
        if (matches(item, service, account))
            return item.value;
    return std::nullopt;
}

void MemorySecretStore::save(const QString &service, const QString &account, const QString &label,
                             const QByteArray &value)
{
    std::lock_guard lock(m_mutex);
    failIfRuled(Operation::save, service, account);
    bool updated = false;
    for (Item &item : m_items) {
        if (matches(item, service, account)) {
            item.value = value;
            updated = true;
        }
    }
    if (!updated)
        m_items.append({service, account, label, value});
}

void MemorySecretStore::remove(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    failIfRuled(Operation::remove, service, account);
    m_items.removeIf([&](const Item &item) { return matches(item, service, account); });
}

void MemorySecretStore::add(Item item)
{
    std::lock_guard lock(m_mutex);
    m_items.append(std::move(item));
}

QList<MemorySecretStore::Item> MemorySecretStore::items() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

void MemorySecretStore::setFailureRule(FailureRule rule)
{
    std::lock_guard lock(m_mutex);
    m_failureRule = std::move(rule);
}

void MemorySecretStore::failIfRuled(Operation operation, const QString &service,
                                    const QString &account) const
{
    if (!m_failureRule)
        return;
    if (std::optional<SecretStoreError> failure = m_failureRule(operation, service, account))
        throw *failure;
}

} // namespace tollix::platform
