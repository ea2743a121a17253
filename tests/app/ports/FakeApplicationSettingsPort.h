#pragma once

#include "app/ports/ApplicationSettingsPort.h"
#include "storage/AppSettings.h"

#include <QStringList>

namespace tollix::test {

// The application settings pages' port over plain fields and the given
// settings; the server starts and stops as the model's does, and a hot key
// is stored as the model stores it.
class FakeApplicationSettingsPort final : public ApplicationSettingsPort
{
public:
    explicit FakeApplicationSettingsPort(AppSettings &settings) : m_settings(settings) {}

    bool server = false;
    bool listening = false;
    QMap<PermissionKind, bool> granted;
    QMap<PermissionKind, QString> unavailable;
    QString hotKeyUnavailable;
    // "start", "stop" and "refresh", in order.
    QStringList calls;
    // The port each start that made a server listened on.
    QList<qint64> startedPorts;
    QList<HotKeyCombo> captureKeys;
    QList<HotKeyCombo> wheelKeys;
    QList<HotKeyCombo> microphoneKeys;
    QStringList revealed;

    bool mcpServerExists() const override { return server; }
    bool mcpListening() const override { return listening; }
    void startMCPServer() override
    {
        calls << QStringLiteral("start");
        if (!m_settings.mcpEnabled() || server)
            return;
        server = true;
        startedPorts << m_settings.mcpPort();
        emit mcpStateChanged();
    }
    void stopMCPServer() override
    {
        calls << QStringLiteral("stop");
        server = false;
        listening = false;
        emit mcpStateChanged();
    }
    QMap<PermissionKind, bool> permissionStatus() const override { return granted; }
    QMap<PermissionKind, QString> permissionUnavailable() const override { return unavailable; }
    QString captureHotKeyUnavailable() const override { return hotKeyUnavailable; }
    void refreshPermissions() override
    {
        calls << QStringLiteral("refresh");
        emit permissionStatusChanged();
    }
    void revealInFileManager(const QString &path) override { revealed << path; }
    void setCaptureHotKey(const HotKeyCombo &combo) override
    {
        captureKeys << combo;
        m_settings.setHotKey(combo);
    }
    void setToolWheelHotKey(const HotKeyCombo &combo) override
    {
        wheelKeys << combo;
        m_settings.setToolWheelHotKey(combo);
    }
    void setMicrophoneHotKey(const HotKeyCombo &combo) override
    {
        microphoneKeys << combo;
        m_settings.setMicrophoneHotKey(combo);
    }

private:
    AppSettings &m_settings;
};

} // namespace tollix::test
