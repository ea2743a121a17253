#pragma once

#include "app/problems/FixableProblem.h"
#include "input/PermissionKind.h"
#include "model/HotKeyCombo.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace tollix {

class AppSettings;

// What the application's own settings pages (hot keys, agent hand-off,
// updates, permissions and storage) ask of the model. Main thread.
class ApplicationSettingsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The one settings object; pages bind their controls to it directly.
    virtual AppSettings &settings() = 0;

    // The local MCP server.
    virtual bool mcpServerExists() const = 0;
    virtual bool mcpListening() const = 0;
    virtual void startMCPServer() = 0;
    virtual void stopMCPServer() = 0;

    virtual std::optional<FixableProblem> problem(FixableProblem::Key key) const = 0;

    // Which facilities work, as last read; a kind missing counts as not.
    virtual QMap<PermissionKind, bool> permissionStatus() const = 0;
    virtual void refreshPermissions() = 0;

    // The library folder.
    virtual QString libraryRoot() const = 0;
    virtual void revealInFileManager(const QString &path) = 0;

    // Stores and grabs a new combination; a refused one leaves the previous
    // combination stored and grabbed.
    virtual void setCaptureHotKey(const HotKeyCombo &combo) = 0;
    virtual void setToolWheelHotKey(const HotKeyCombo &combo) = 0;

signals:
    void mcpStateChanged();
    void problemsChanged();
    void permissionStatusChanged();
};

} // namespace tollix
