#pragma once

#include "input/PermissionKind.h"
#include "model/HotKeyCombo.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace tollix {

// What the application's own settings pages (hot keys, agent hand-off,
// permissions and storage) do beyond the settings: the local MCP server,
// the permission probes, the file manager and the grabbed hot keys. Main
// thread.
class ApplicationSettingsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The local MCP server.
    virtual bool mcpServerExists() const = 0;
    virtual bool mcpListening() const = 0;
    virtual void startMCPServer() = 0;
    virtual void stopMCPServer() = 0;

    // Which facilities work, as last read; a kind missing counts as not.
    virtual QMap<PermissionKind, bool> permissionStatus() const = 0;
    // Why a facility cannot work on this desktop at all, for those that
    // cannot; and why the capture hot key cannot reach Tollix from every
    // application (empty where it can).
    virtual QMap<PermissionKind, QString> permissionUnavailable() const = 0;
    virtual QString captureHotKeyUnavailable() const = 0;
    virtual void refreshPermissions() = 0;

    virtual void revealInFileManager(const QString &path) = 0;

    // Stores and grabs a new combination; a refused one leaves the previous
    // combination stored and grabbed.
    virtual void setCaptureHotKey(const HotKeyCombo &combo) = 0;
    virtual void setToolWheelHotKey(const HotKeyCombo &combo) = 0;
    // Stored only: the microphone's key is taken while a recording runs,
    // and follows the setting then.
    virtual void setMicrophoneHotKey(const HotKeyCombo &combo) = 0;

signals:
    void mcpStateChanged();
    // Any of the permissions' answers changed.
    void permissionStatusChanged();
};

} // namespace tollix
