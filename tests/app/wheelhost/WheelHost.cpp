// A stand-in for the application in the tool wheel's display test: the
// model with the real key grabs and the real tool wheel on the display,
// recording nothing but pretending to ("fake recording") unless told idle.
// Prints "ready" once the hot key is registered, "beep" for every refusal
// and "tool NAME" for every tool the wheel picks; quits when its standard
// input closes.
// Usage: tollix_wheel_host LIBRARY_ROOT pie|classic|modern [idle]

#include "app/AppModel.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/markup/MarkupController.h"
#include "app/recording/RecordingController.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/wheel/ToolWheelController.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace tollix;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tollix_wheel_host LIBRARY_ROOT STYLE [idle]\n");
        return 2;
    }
    const std::optional<ToolWheelStyle> style =
        fromText<ToolWheelStyle>(QString::fromLocal8Bit(argv[2]));
    if (!style)
        return 2;
    const bool idle = argc > 3 && QByteArray(argv[3]) == "idle";

    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    settings.setToolWheelStyle(*style);
    const LibraryStore store{QString::fromLocal8Bit(argv[1])};

    SystemHotKeys hotKeys;
    ToolWheelController wheel(nullptr, [&settings] { return settings.toastPosition(); });
    AppModel::Services services;
    services.hotKeys = &hotKeys;
    services.toolWheel = &wheel;
    services.timers = &platform::TimerSource::system();
    services.beep = [] { say(QStringLiteral("beep")); };
    AppModel model(settings, store, services, false);
    QObject::connect(&model.markup(), &MarkupController::activeWheelToolChanged, &app, [&model] {
        say(QStringLiteral("tool ") + toText(model.markup().activeWheelTool()));
    });

    if (!idle)
        model.recording().startFakeRecording();
    model.hotKeys().registerToolWheelHotKey();
    if (HotKeyManager::shared().registered(HotKeyManager::Slot::toolWheel) !=
        settings.toolWheelHotKey())
        return 3;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(QStringLiteral("ready"));
    return app.exec();
}
