#pragma once

#include "app/ports/ApplicationSettingsPort.h"

namespace tollix {

class AppModel;

// The application settings pages' port, answered by the hand-off,
// permissions and hot keys of the model.
class ModelApplicationSettingsPort final : public ApplicationSettingsPort
{
    Q_OBJECT

public:
    explicit ModelApplicationSettingsPort(AppModel &model, QObject *parent = nullptr);

    bool mcpServerExists() const override;
    bool mcpListening() const override;
    void startMCPServer() override;
    void stopMCPServer() override;
    QMap<PermissionKind, bool> permissionStatus() const override;
    QMap<PermissionKind, QString> permissionUnavailable() const override;
    QString captureHotKeyUnavailable() const override;
    void refreshPermissions() override;
    void revealInFileManager(const QString &path) override;
    void setCaptureHotKey(const HotKeyCombo &combo) override;
    void setToolWheelHotKey(const HotKeyCombo &combo) override;
    void setMicrophoneHotKey(const HotKeyCombo &combo) override;

private:
    AppModel &m_model;
};

} // namespace tollix
