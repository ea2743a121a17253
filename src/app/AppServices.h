#pragma once

#include <QString>

#include <functional>

namespace tollix {

class AnalysisProviders;
class AppWindows;
class BrowserBridge;
class CaptureEngines;
class HotKeyRegistry;
class InputLog;
class MarkupOverlays;
class PermissionProbe;
class SpeechEngines;
class ToastSink;
class ToolWheelPanel;

namespace platform {
class Clock;
class TimerSource;
} // namespace platform

// The collaborators, owned by whoever made the model and outliving it.
// A missing one means that part of the user interface is not there:
// nothing is shown, registered or opened.
struct AppServices
{
    ToastSink *toasts = nullptr;
    HotKeyRegistry *hotKeys = nullptr;
    PermissionProbe *permissions = nullptr;
    AnalysisProviders *providers = nullptr;
    AppWindows *windows = nullptr;
    ToolWheelPanel *toolWheel = nullptr;
    platform::TimerSource *timers = nullptr;
    const platform::Clock *clock = nullptr;
    // The system's beep for refused actions.
    std::function<void()> beep = {};
    // The screen recorder, the clip cutter and the input-event log.
    CaptureEngines *capture = nullptr;
    InputLog *input = nullptr;
    // The drawing overlay and the freeze picture.
    MarkupOverlays *markup = nullptr;
    // Shows a file or folder selected in the file manager.
    std::function<void(const QString &path)> revealFile = {};
    // The session narrator and the voice-note recorder.
    SpeechEngines *speech = nullptr;
    // Plays a named sound ("Tink", "Morse").
    std::function<void(const QString &name)> playSound = {};
    // The debugging browser's bridge.
    BrowserBridge *browser = nullptr;
};

} // namespace tollix
