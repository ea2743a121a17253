#include "ui/settings/SettingsPages.h"

#include "app/ApplicationSettingsPort.h"
#include "platform/clock/Clock.h"
#include "ui/settings/AgentHandoffSettingsView.h"
#include "ui/settings/PermissionsStorageSettingsView.h"
#include "ui/settings/UpdatesSettingsView.h"

namespace tollix {

QWidget *SettingsPages::make(ProjectSection section) const
{
    ApplicationSettingsPort *application = m_sources.application;
    if (!application)
        return nullptr;
    switch (section) {
    case ProjectSection::handoff:
        return new AgentHandoffSettingsView(*application);
    case ProjectSection::permissions:
        return new PermissionsStorageSettingsView(*application);
    case ProjectSection::updates:
        if (!m_sources.updater)
            return nullptr;
        return new UpdatesSettingsView(*m_sources.updater, application->settings(),
                                       m_sources.clock ? *m_sources.clock
                                                       : platform::Clock::system());
    default:
        return nullptr;
    }
}

} // namespace tollix
