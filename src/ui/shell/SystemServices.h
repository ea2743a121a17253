#pragma once

#include "app/AppModel.h"
#include "app/analysis/RegistryAnalysisProviders.h"
#include "app/browser/SystemBrowserBridge.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/hotkeys/PortalHotKeys.h"
#include "app/hotkeys/SessionHotKeys.h"
#include "app/library/FileManagerReveal.h"
#include "app/narration/SystemSpeechEngines.h"
#include "app/permissions/PermissionProbe.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/portal/GlobalShortcutsPortal.h"
#include "platform/screen/DesktopSession.h"
#include "ui/kit/ToastPresenter.h"
#include "ui/markup/SystemMarkupOverlays.h"

#include <QApplication>

namespace tollix {

// The real collaborators of the application's model: toasts on screen, the
// global hot keys (X key grabs, or in a Wayland session the desktop's global
// shortcuts where its portal offers them), the system's facilities, the
// screen recorder and input log, the narrator and voice-note recorder, the
// drawing and freeze overlays, the debugging browser's bridge and the
// coding-agent provider. The windows and the tool wheel come from the
// application shell.
class SystemServices
{
public:
    SystemServices()
        : m_toasts(platform::TimerSource::system()),
          m_hotKeys(m_grabs, platform::desktopSession() == platform::DesktopSession::wayland
                                 ? &m_portalHotKeys
                                 : nullptr),
          m_permissions([this] { return m_hotKeys.desktopBindsKeys(); }),
          m_markup(platform::Clock::system(), platform::TimerSource::system())
    {}

    AppModel::Services services(AppWindows *windows = nullptr, ToolWheelPanel *toolWheel = nullptr)
    {
        AppModel::Services services;
        services.toasts = &m_toasts;
        services.hotKeys = &m_hotKeys;
        services.permissions = &m_permissions;
        services.providers = &m_providers;
        services.windows = windows;
        services.toolWheel = toolWheel;
        services.timers = &platform::TimerSource::system();
        services.capture = &m_capture;
        services.input = &m_capture;
        services.revealFile = revealInFileManager;
        services.speech = &m_speech;
        services.markup = &m_markup;
        services.browser = &m_browser;
        services.beep = [] {
            if (qobject_cast<QApplication *>(QCoreApplication::instance()))
                QApplication::beep();
        };
        return services;
    }

    ToastPresenter &toasts() { return m_toasts; }
    // Says when the desktop takes the hot keys over.
    SessionHotKeys &hotKeys() { return m_hotKeys; }
    SystemSpeechEngines &speech() { return m_speech; }

private:
    ToastPresenter m_toasts;
    SystemHotKeys m_grabs;
    platform::GlobalShortcutsPortal m_shortcutsPortal;
    PortalHotKeys m_portalHotKeys{m_shortcutsPortal};
    SessionHotKeys m_hotKeys;
    SystemPermissionProbe m_permissions;
    RegistryAnalysisProviders m_providers;
    SystemCaptureEngines m_capture;
    SystemSpeechEngines m_speech;
    SystemMarkupOverlays m_markup;
    SystemBrowserBridge m_browser;
};

} // namespace tollix
