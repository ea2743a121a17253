#include "app/ports/ModelApplicationSettingsPort.h"

#include "app/AppModel.h"
#include "app/handoff/HandoffController.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/FileManagerReveal.h"
#include "app/permissions/PermissionsController.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelApplicationSettingsPort::ModelApplicationSettingsPort(AppModel &model, QObject *parent)
    : ApplicationSettingsPort(parent), m_model(model)
{
    connect(&model.handoff(), &HandoffController::mcpListeningChanged, this,
            &ApplicationSettingsPort::mcpStateChanged);
    for (auto changed : {&PermissionsController::permissionStatusChanged,
                         &PermissionsController::permissionUnavailableChanged,
                         &PermissionsController::hotKeyUnavailableChanged})
        connect(&model.permissions(), changed, this,
                &ApplicationSettingsPort::permissionStatusChanged);
}

bool ModelApplicationSettingsPort::mcpServerExists() const
{
    return m_model.handoff().mcpServer() != nullptr;
}

bool ModelApplicationSettingsPort::mcpListening() const
{
    return m_model.handoff().mcpListening();
}

void ModelApplicationSettingsPort::startMCPServer()
{
    m_model.handoff().startMCPServer();
    emit mcpStateChanged();
}

void ModelApplicationSettingsPort::stopMCPServer()
{
    m_model.handoff().stopMCPServer();
    emit mcpStateChanged();
}

QMap<PermissionKind, bool> ModelApplicationSettingsPort::permissionStatus() const
{
    return m_model.permissions().permissionStatus();
}

QMap<PermissionKind, QString> ModelApplicationSettingsPort::permissionUnavailable() const
{
    return m_model.permissions().permissionUnavailable();
}

QString ModelApplicationSettingsPort::captureHotKeyUnavailable() const
{
    return m_model.permissions().hotKeyUnavailable();
}

void ModelApplicationSettingsPort::refreshPermissions()
{
    m_model.permissions().refreshPermissions();
}

void ModelApplicationSettingsPort::revealInFileManager(const QString &path)
{
    tollix::revealInFileManager(path);
}

void ModelApplicationSettingsPort::setCaptureHotKey(const HotKeyCombo &combo)
{
    m_model.hotKeys().setCaptureHotKey(combo);
}

void ModelApplicationSettingsPort::setToolWheelHotKey(const HotKeyCombo &combo)
{
    m_model.hotKeys().setToolWheelHotKey(combo);
}

void ModelApplicationSettingsPort::setMicrophoneHotKey(const HotKeyCombo &combo)
{
    m_model.settings().setMicrophoneHotKey(combo);
}

} // namespace tollix
