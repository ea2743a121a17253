#include "ui/settings/SettingsPages.h"

#include "app/ports/ActionsPort.h"
#include "app/ports/ApplicationSettingsPort.h"
#include "app/ports/BrowserErrorsPort.h"
#include "app/ports/RecordingPort.h"
#include "platform/clock/Clock.h"
#include "ui/settings/AISettingsView.h"
#include "ui/settings/ActionsPanelView.h"
#include "ui/settings/AgentHandoffSettingsView.h"
#include "ui/settings/BrowserErrorsPanel.h"
#include "ui/settings/BrowserErrorsPanelView.h"
#include "ui/settings/DictationPanel.h"
#include "ui/settings/DictationPanelView.h"
#include "ui/settings/PermissionsStorageSettingsView.h"
#include "ui/settings/PrivacyPanelView.h"
#include "ui/settings/RecordingPanel.h"
#include "ui/settings/RecordingPanelView.h"
#include "ui/settings/ShortcutsPanel.h"
#include "ui/settings/ShortcutsPanelView.h"
#include "ui/settings/UpdatesSettingsView.h"

namespace tollix {

namespace {

// The page's rules go with its view.
template<class Rules> QWidget *owning(Rules *rules, QWidget *view)
{
    rules->setParent(view);
    return view;
}

} // namespace

QWidget *SettingsPages::make(ProjectSection section, ProjectWindowState *window) const
{
    ApplicationSettingsPort *application = m_sources.application;
    if (!application)
        return nullptr;
    switch (section) {
    case ProjectSection::overview:
    case ProjectSection::issues:
    case ProjectSection::fix:
        return actionsPage(section);
    case ProjectSection::recording: {
        if (!m_sources.recording)
            return nullptr;
        auto *panel = new RecordingPanel(*m_sources.recording, application->settings());
        return owning(panel, new RecordingPanelView(*panel));
    }
    case ProjectSection::dictation: {
        auto *panel = new DictationPanel(application->settings(), m_sources.toasts);
        return owning(panel, new DictationPanelView(*panel, window));
    }
    case ProjectSection::browser: {
        if (!m_sources.browser)
            return nullptr;
        auto *panel = new BrowserErrorsPanel(*m_sources.browser);
        return owning(panel, new BrowserErrorsPanelView(*panel));
    }
    case ProjectSection::privacy:
        return new PrivacyPanelView(application->settings());
    case ProjectSection::shortcuts: {
        auto *panel =
            new ShortcutsPanel(application->settings(), ShortcutsPanel::standardEnvironment());
        return owning(panel, new ShortcutsPanelView(*panel, application));
    }
    case ProjectSection::analysis:
        if (!m_sources.analysis)
            return nullptr;
        return new AISettingsView(*m_sources.analysis);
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

QWidget *SettingsPages::actionsPage(ProjectSection section) const
{
    if (!m_sources.actions)
        return nullptr;
    std::optional<ActionsPanel::Filter> filter;
    if (section == ProjectSection::issues)
        filter = ActionsPanel::Filter::issues;
    else if (section == ProjectSection::fix)
        filter = ActionsPanel::Filter::fix;
    auto *panel = new ActionsPanel(*m_sources.actions, filter, ActionsPanel::standardEnvironment());
    ActionsPanelView::Sheets sheets{m_sources.trackerSheet, m_sources.ampSheet};
    return owning(panel, new ActionsPanelView(*panel, std::move(sheets)));
}

} // namespace tollix
