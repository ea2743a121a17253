#pragma once

#include "input/PermissionKind.h"
#include "model/ObservableProperty.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace tollix {

class PermissionProbe;

// What the system lets the application do: whether each permission's
// facility works and whether the system holds an answer for it, as last
// read. Main thread.
class PermissionsController : public QObject
{
    Q_OBJECT

public:
    using PermissionMap = QMap<PermissionKind, bool>;
    using ReasonMap = QMap<PermissionKind, QString>;

    // Without a probe nothing is ever read.
    explicit PermissionsController(PermissionProbe *probe, QObject *parent = nullptr);

    // Whether each permission's facility works.
    TOLLIX_OBSERVABLE(PermissionMap, permissionStatus, setPermissionStatus)
    // Whether the system holds an answer for each permission.
    TOLLIX_OBSERVABLE(PermissionMap, permissionAsked, setPermissionAsked)
    // Why a permission cannot work on this desktop at all, in words, for the
    // kinds that cannot (none in an X11 session).
    TOLLIX_OBSERVABLE(ReasonMap, permissionUnavailable, setPermissionUnavailable)
    // Why the capture hot key cannot work from every application here, in
    // words; empty where it can.
    TOLLIX_OBSERVABLE(QString, hotKeyUnavailable, setHotKeyUnavailable)

    // Reads every permission again; each map signals when it changed.
    void refreshPermissions();

private:
    PermissionProbe *m_probe;
};

} // namespace tollix
