#pragma once

#include "platform/secrets/MemorySecretStore.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tollix::test {

// A keyring that stalls: while held, every request waits until the test
// releases it, as a keyring stuck behind an unlock prompt does. Like D-Bus,
// it gives up after a long limit and fails the request, and then fails every
// request at once until released; gaveUp() tells a test that someone waited
// that long, which nothing on the main thread may do. Answers come from the
// store in memory behind it.
class HeldSecretStore final : public platform::SecretStore
{
public:
    explicit HeldSecretStore(std::shared_ptr<platform::MemorySecretStore> behind,
                             std::chrono::milliseconds limit = std::chrono::seconds(30))
        : m_behind(std::move(behind)), m_limit(limit)
    {}

    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
            m_gaveUp = false;
        }
        m_released.notify_all();
    }
    // How many requests wait for the release now.
    int waiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    bool gaveUp() const
    {
        std::lock_guard lock(m_mutex);
        return m_everGaveUp;
    }

    std::optional<QByteArray> read(const QString &service, const QString &account) override
    {
        waitForRelease();
        return m_behind->read(service, account);
    }
    void save(const QString &service, const QString &account, const QString &label,
              const QByteArray &value) override
    {
        waitForRelease();
        m_behind->save(service, account, label, value);
    }
    void remove(const QString &service, const QString &account) override
    {
        waitForRelease();
        m_behind->remove(service, account);
    }

private:
    void waitForRelease()
    {
        std::unique_lock lock(m_mutex);
        if (!m_held)
            return;
        if (!m_gaveUp) {
            ++m_waiting;
            const bool released = m_released.wait_for(lock, m_limit, [this] { return !m_held; });
            --m_waiting;
            if (released)
                return;
            m_gaveUp = true;
            m_everGaveUp = true;
        }
        throw platform::SecretStoreError(-1, QStringLiteral("The keyring did not answer"));
    }

    std::shared_ptr<platform::MemorySecretStore> m_behind;
    std::chrono::milliseconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    bool m_gaveUp = false;
    bool m_everGaveUp = false;
    int m_waiting = 0;
};

} // namespace tollix::test
