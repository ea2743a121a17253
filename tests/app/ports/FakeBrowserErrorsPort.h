#pragma once

#include "app/ports/BrowserErrorsPort.h"
#include "model/MutedErrors.h"
#include "storage/AppSettings.h"

#include <QHash>

namespace tollix::test {

// The browser errors page's port over plain fields and a settings object;
// unmuting changes the setting as the model does.
class FakeBrowserErrorsPort final : public BrowserErrorsPort
{
public:
    explicit FakeBrowserErrorsPort(AppSettings &settings) : m_settings(settings) {}

    bool connected = false;
    std::optional<BrowserStartCommand> command;
    QHash<QUuid, QString> projects;

    AppSettings &settings() const override { return m_settings; }
    bool browserConnected() const override { return connected; }
    QFuture<std::optional<BrowserStartCommand>> startCommand() const override
    {
        return QtFuture::makeReadyFuture(command);
    }
    std::optional<QString> projectName(const QUuid &id) const override
    {
        return projects.contains(id) ? std::optional(projects.value(id)) : std::nullopt;
    }
    void unmute(const QString &key) override
    {
        m_settings.changeMutedErrors([&key](MutedErrors &muted) { muted.keys.remove(key); });
    }
    void unmuteAll() override
    {
        m_settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
    }

    void setConnected(bool on)
    {
        connected = on;
        emit browserConnectedChanged();
    }

private:
    AppSettings &m_settings;
};

} // namespace tollix::test
