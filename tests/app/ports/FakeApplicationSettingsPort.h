#pragma once

#include "app/ports/ApplicationSettingsPort.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"

#include <QStringList>

namespace tollix::test {

// The application settings pages' port over plain fields, with a settings
// object in memory; the server starts and stops as the model's does.
class FakeApplicationSettingsPort final : public ApplicationSettingsPort
{
public:
    platform::UserDefaults defaults;
    AppSettings store{defaults};
    bool server = false;
    bool listening = false;
    QMap<FixableProblem::Key, FixableProblem> problems;
    QMap<PermissionKind, bool> granted;
    QString root;
    // "start", "stop" and "refresh", in order.
    QStringList calls;
    // The port each start that made a server listened on.
    QList<qint64> startedPorts;
    QList<HotKeyCombo> captureKeys;
    QList<HotKeyCombo> wheelKeys;
    QStringList revealed;

    AppSettings &settings() override { return store; }
    bool mcpServerExists() const override { return server; }
    bool mcpListening() const override { return listening; }
    void startMCPServer() override
    {
        calls << QStringLiteral("start");
        if (!store.mcpEnabled() || server)
            return;
        server = true;
        startedPorts << store.mcpPort();
        emit mcpStateChanged();
    }
    void stopMCPServer() override
    {
        calls << QStringLiteral("stop");
        server = false;
        listening = false;
        emit mcpStateChanged();
    }
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override
    {
        if (!problems.contains(key))
            return std::nullopt;
        return problems.value(key);
    }
    QMap<PermissionKind, bool> permissionStatus() const override { return granted; }
    void refreshPermissions() override
    {
        calls << QStringLiteral("refresh");
        emit permissionStatusChanged();
    }
    QString libraryRoot() const override { return root; }
    void revealInFileManager(const QString &path) override { revealed << path; }
    void setCaptureHotKey(const HotKeyCombo &combo) override
    {
        captureKeys << combo;
        store.setHotKey(combo);
    }
    void setToolWheelHotKey(const HotKeyCombo &combo) override
    {
        wheelKeys << combo;
        store.setToolWheelHotKey(combo);
    }
};

} // namespace tollix::test
