// A stand-in for the application in the on-screen markup test: the model
// with the real recorder, input log and drawing overlays on the test
// display, driven one command a line on standard input. Every command is
// answered with one line on standard output:
//   record          starts recording the first display: "recording"
//   markup on|off   turns the markup on or off: "markup on|off"
//   pencil          the capture bar's pencil, for one sketch: "pencil on|off"
//   through on|off  click-through for the next markup on: "through on|off"
//   tool NAME       chooses a tool by name (pen, rectangle, ...): "tool NAME"
//   wheel           registers the tool wheel's hot key (Alt+T): "wheel ready"
//   drawing         "drawing TOOL on|off": the active tool and the markup
//   strokes         "strokes COUNT AGE REACH": strokes kept, the age of the
//                   oldest and how far back a clip cut now begins (seconds)
//   mark            marks a bug and waits until it is saved: "saved FOLDER"
//   stop            stops recording and quits: "stopped"
// A failure answers "error WHAT".
// Usage: tollix_markup_host LIBRARY_ROOT

#include "app/AppModel.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/StandardInputLines.h"
#include "ui/markup/SystemMarkupOverlays.h"
#include "ui/wheel/ToolWheelController.h"

#include <QApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace tollix;

namespace {

void answer(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::optional<WheelTool> toolNamed(const QString &name)
{
    const std::pair<const char *, WheelTool> tools[] = {{"pen", WheelTool::pen},
                                                        {"marker", WheelTool::marker},
                                                        {"rectangle", WheelTool::rectangle},
                                                        {"circle", WheelTool::circle},
                                                        {"text", WheelTool::text},
                                                        {"eraser", WheelTool::eraser}};
    for (const auto &[text, tool] : tools) {
        if (name == QLatin1String(text))
            return tool;
    }
    return std::nullopt;
}

// The real engines, keeping the recorder so the host can say where a clip
// cut now would begin.
class HostEngines final : public CaptureEngines
{
public:
    explicit HostEngines(SystemCaptureEngines &engines) : m_engines(engines) {}

    AvailableContent loadContent() override { return m_engines.loadContent(); }
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &bufferDirectory,
                                                  const ScreenRecorder::Options &options) override
    {
        recorder = m_engines.makeRecorder(bufferDirectory, options);
        return recorder;
    }
    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                     const QString &output) override
    {
        return m_engines.exportClip(segments, output);
    }
    QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                 const QString &output) override
    {
        return m_engines.writeThumbnail(clip, clipTime, output);
    }
    QFuture<QList<SegmentInfo>> leftoverSegments(const QString &bufferDirectory) override
    {
        return m_engines.leftoverSegments(bufferDirectory);
    }
    std::optional<QRect> frameRect(const AvailableContent &content,
                                   const CaptureSource &source) override
    {
        return m_engines.frameRect(content, source);
    }
    void pickTarget(WindowPickController::Completion completion) override
    {
        m_engines.pickTarget(std::move(completion));
    }

    std::shared_ptr<RecordingEngine> recorder;

private:
    SystemCaptureEngines &m_engines;
};

struct Host
{
    const LibraryStore &store;
    AppModel &model;
    SystemMarkupOverlays &overlays;
    HostEngines &engines;

    void handle(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString command = words.first();
        const QString argument = words.value(1);
        if (command == QLatin1String("record")) {
            const AvailableContent content = model.recording().loadAvailableContent();
            if (content.displays.isEmpty())
                return answer(QStringLiteral("error no display"));
            model.recording().startRecording(CaptureSource{content.displays.first()});
            if (model.activeRecording().recordingState() != RecordingState::recording)
                return answer(QStringLiteral("error ") +
                              model.recording().lastError().value_or(QString()));
            return answer(QStringLiteral("recording"));
        }
        if (command == QLatin1String("markup")) {
            model.markup().setDrawingActive(argument == QLatin1String("on"));
            // The windows are on the server before the answer.
            QCoreApplication::processEvents();
            return answer(QStringLiteral("markup ") + (model.markup().isDrawing()
                                                           ? QStringLiteral("on")
                                                           : QStringLiteral("off")));
        }
        if (command == QLatin1String("pencil")) {
            model.markup().toggleMarkup(false);
            QCoreApplication::processEvents();
            return answer(QStringLiteral("pencil ") + (model.markup().isDrawing()
                                                           ? QStringLiteral("on")
                                                           : QStringLiteral("off")));
        }
        if (command == QLatin1String("through")) {
            model.markup().setDrawClickThrough(argument == QLatin1String("on"));
            return answer(QStringLiteral("through ") + argument);
        }
        if (command == QLatin1String("tool")) {
            const std::optional<WheelTool> tool = toolNamed(argument);
            if (!tool)
                return answer(QStringLiteral("error unknown tool"));
            model.markup().setActiveWheelTool(*tool);
            return answer(QStringLiteral("tool ") + argument);
        }
        if (command == QLatin1String("wheel")) {
            model.hotKeys().registerToolWheelHotKey();
            if (HotKeyManager::shared().registered(HotKeyManager::Slot::toolWheel) !=
                model.settings().toolWheelHotKey())
                return answer(QStringLiteral("error hot key not registered"));
            return answer(QStringLiteral("wheel ready"));
        }
        if (command == QLatin1String("drawing")) {
            return answer(
                QStringLiteral("drawing ") + toText(model.markup().activeWheelTool()) +
                (model.markup().isDrawing() ? QStringLiteral(" on") : QStringLiteral(" off")));
        }
        if (command == QLatin1String("strokes")) {
            const QList<LiveStroke> &strokes = overlays.drawing().strokes();
            const double now = overlays.drawing().now();
            const double bornAgo = strokes.isEmpty() ? 0 : now - strokes.first().bornHost;
            // How far back a clip cut now would begin.
            const double clipAgo = engines.recorder
                                       ? now - engines.recorder->segments()->recordedStart(
                                                   model.settings().bufferMinutes() * 60.0, now)
                                       : 0;
            return answer(
                QStringLiteral("strokes %1 %2 %3").arg(strokes.size()).arg(bornAgo).arg(clipAgo));
        }
        if (command == QLatin1String("mark")) {
            model.marking().markBug();
            if (!model.marking().lastMarkedBugID())
                return answer(QStringLiteral("error not marked"));
            const QUuid id = *model.marking().lastMarkedBugID();
            waitUntilSaved(id);
            return;
        }
        if (command == QLatin1String("stop")) {
            stop();
            return;
        }
        answer(QStringLiteral("error unknown command"));
    }

    void waitUntilSaved(const QUuid &id)
    {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll, id] {
            if (model.marking().pendingCaptureCount() > 0)
                return;
            poll->deleteLater();
            const std::optional<BugCapture> capture = model.library().bug(id);
            const std::optional<Session> session =
                capture ? model.library().session(capture->sessionID) : std::nullopt;
            const std::optional<QString> folder =
                session ? store.bugFolderPath(*capture, *session) : std::nullopt;
            answer(folder ? QStringLiteral("saved ") + *folder
                          : QStringLiteral("error capture lost"));
        });
        poll->start(50);
    }

    QCoro::Task<void> stop()
    {
        co_await model.recording().stopRecording();
        answer(QStringLiteral("stopped"));
        QCoreApplication::quit();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Like the application: closing the overlay's windows ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tollix_markup_host LIBRARY_ROOT\n");
        return 2;
    }
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    settings.setSegmentSeconds(1.0);
    settings.setBufferMinutes(1);
    settings.setPostRollSeconds(1.0);
    settings.setFramesPerSecond(10);
    settings.setMaxDimension(640);
    settings.setAutoAnalyze(false);
    settings.setPlayCaptureSound(false);
    const LibraryStore store{QString::fromLocal8Bit(argv[1])};

    SystemCaptureEngines engines;
    SystemPermissionProbe permissions;
    SystemMarkupOverlays overlays(platform::Clock::system(), platform::TimerSource::system());
    SystemHotKeys hotKeys;
    ToolWheelController wheel(nullptr, [&settings] { return settings.toastPosition(); });
    AppModel::Services services;
    services.hotKeys = &hotKeys;
    services.toolWheel = &wheel;
    HostEngines hostEngines(engines);
    services.capture = &hostEngines;
    services.input = &engines;
    services.permissions = &permissions;
    services.markup = &overlays;
    services.beep = [] {};
    AppModel model(settings, store, services, false);

    Host host{store, model, overlays, hostEngines};
    test::readStandardInputLines(&app, "markup host",
                                 [&host](const QString &line) { host.handle(line); });
    return app.exec();
}
