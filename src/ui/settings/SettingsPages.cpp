#include "ui/settings/SettingsPages.h"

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
    const Sources &sources = m_sources;
    if (!sources.settings)
        return nullptr;
    AppSettings &settings = *sources.settings;
    switch (section) {
    case ProjectSection::overview:
    case ProjectSection::issues:
    case ProjectSection::fix:
        return actionsPage(section);
    case ProjectSection::recording: {
        if (!sources.recording || !sources.activeRecording || !sources.library)
            return nullptr;
        auto *panel = new RecordingPanel(*sources.recording, settings, *sources.activeRecording,
                                         *sources.library);
        return owning(panel, new RecordingPanelView(*panel));
    }
    case ProjectSection::dictation: {
        auto *panel = new DictationPanel(
            settings, sources.toasts, sources.makeRecognizer ? sources.makeRecognizer() : nullptr);
        return owning(panel, new DictationPanelView(*panel, window));
    }
    case ProjectSection::browser: {
        if (!sources.browserCapture || !sources.library || !sources.projects)
            return nullptr;
        auto *panel = new BrowserErrorsPanel(settings, *sources.browserCapture, *sources.library,
                                             *sources.projects);
        return owning(panel, new BrowserErrorsPanelView(*panel));
    }
    case ProjectSection::privacy:
        return new PrivacyPanelView(settings);
    case ProjectSection::shortcuts: {
        auto *panel = new ShortcutsPanel(settings, ShortcutsPanel::standardEnvironment());
        return owning(panel, new ShortcutsPanelView(*panel, sources.application));
    }
    case ProjectSection::analysis:
        if (!sources.analysis || !sources.problems)
            return nullptr;
        return new AISettingsView(*sources.analysis, settings, *sources.problems);
    case ProjectSection::handoff:
        if (!sources.application || !sources.problems)
            return nullptr;
        return new AgentHandoffSettingsView(*sources.application, settings, *sources.problems);
    case ProjectSection::permissions:
        if (!sources.application || !sources.store)
            return nullptr;
        return new PermissionsStorageSettingsView(*sources.application, *sources.store);
    case ProjectSection::updates:
        if (!sources.updater)
            return nullptr;
        return new UpdatesSettingsView(*sources.updater, settings,
                                       sources.clock ? *sources.clock : platform::Clock::system());
    default:
        return nullptr;
    }
}

QWidget *SettingsPages::actionsPage(ProjectSection section) const
{
    if (!m_sources.actions || !m_sources.library)
        return nullptr;
    std::optional<ActionsPanel::Filter> filter;
    if (section == ProjectSection::issues)
        filter = ActionsPanel::Filter::issues;
    else if (section == ProjectSection::fix)
        filter = ActionsPanel::Filter::fix;
    auto *panel = new ActionsPanel(*m_sources.actions, *m_sources.library, *m_sources.settings,
                                   filter, ActionsPanel::standardEnvironment());
    ActionsPanelView::Sheets sheets{m_sources.trackerSheet, m_sources.ampSheet};
    return owning(panel, new ActionsPanelView(*panel, std::move(sheets)));
}

} // namespace tollix
