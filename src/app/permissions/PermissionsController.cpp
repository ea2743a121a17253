#include "app/permissions/PermissionsController.h"

#include "app/permissions/PermissionProbe.h"

namespace tollix {

PermissionsController::PermissionsController(PermissionProbe *probe, QObject *parent)
    : QObject(parent), m_probe(probe)
{}

void PermissionsController::refreshPermissions()
{
    if (!m_probe)
        return;
    ReasonMap unavailable;
    for (PermissionKind kind : allPermissionKinds()) {
        const bool granted = m_probe->isGranted(kind);
        const bool asked = m_probe->wasAsked(kind);
        if (!m_permissionStatus.contains(kind) || m_permissionStatus.value(kind) != granted) {
            m_permissionStatus.insert(kind, granted);
            emit permissionStatusChanged();
        }
        if (!m_permissionAsked.contains(kind) || m_permissionAsked.value(kind) != asked) {
            m_permissionAsked.insert(kind, asked);
            emit permissionAskedChanged();
        }
        if (const QString reason = m_probe->unavailableReason(kind); !reason.isEmpty())
            unavailable.insert(kind, reason);
    }
    setPermissionUnavailable(unavailable);
    setHotKeyUnavailable(m_probe->hotKeyUnavailableReason());
}

} // namespace tollix
