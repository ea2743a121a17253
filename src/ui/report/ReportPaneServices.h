#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class TimerSource;
}
struct BugCapture;
class ToastSink;
class VoiceNoteRecorder;

// One sound file playing: a voice note, or a stretch of narration.
class AudioClip
{
public:
    virtual ~AudioClip() = default;
    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};

// What the report pane reaches beyond the model: the bug detail's player
// and issue filing, the analysis settings, the desktop (clipboard, folders,
// links, files) and audio. Each is optional; a missing one makes its control
// do nothing.
struct ReportPaneServices
{
    // Pauses the clip and seeks it exactly to seconds of the clip.
    std::function<void(double seconds)> jumpTo;
    // Files the capture as an issue (the bug detail's action).
    std::function<void()> createIssue;
    // Starts drawing on the current frame (the bug detail's action).
    std::function<void()> addAnnotation;
    // Opens the settings that choose who analyses the capture.
    std::function<void(const BugCapture &capture)> openAnalysisSettings;
    // Replaces the clipboard's content with one plain text.
    std::function<void(const QString &text)> setClipboardText;
    // Asks for a folder to export into, starting in start; none when the
    // user cancelled.
    std::function<std::optional<QString>(const QString &start)> chooseExportFolder;
    // Shows a file selected in the file manager; the answer is why nothing
    // showed it, or nothing when it was shown.
    std::function<QCoro::Task<std::optional<QString>>(const QString &path)> revealFile;
    // Opens a file in its default application.
    std::function<void(const QString &path)> openFile;
    // Opens an http or https address in the browser.
    std::function<void(const QUrl &url)> openUrl;
    // Starts playing a sound file offset seconds in; none when it cannot be opened.
    std::function<std::unique_ptr<AudioClip>(const QString &path, double offset)> playAudio;
    // The voice-note recorder, for the live transcript and elapsed time.
    VoiceNoteRecorder *recorder = nullptr;
    ToastSink *toasts = nullptr;
    platform::TimerSource *timers = nullptr;

    // The desktop's clipboard, folder dialog, file manager and browser, and
    // audio through the default output.
    static ReportPaneServices desktop();
};

} // namespace tollix
