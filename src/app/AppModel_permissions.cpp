#include "app/AppModel.h"

#include "app/PermissionProbe.h"

namespace tollix {

void AppModel::refreshPermissions()
{
    if (!m_services.permissions)
        return;
    for (PermissionKind kind : allPermissionKinds()) {
        const bool granted = m_services.permissions->isGranted(kind);
        const bool asked = m_services.permissions->wasAsked(kind);
        if (!m_permissionStatus.contains(kind) || m_permissionStatus.value(kind) != granted) {
            m_permissionStatus.insert(kind, granted);
            emit permissionStatusChanged();
        }
        if (!m_permissionAsked.contains(kind) || m_permissionAsked.value(kind) != asked) {
            m_permissionAsked.insert(kind, asked);
            emit permissionAskedChanged();
        }
    }
}

} // namespace tollix
