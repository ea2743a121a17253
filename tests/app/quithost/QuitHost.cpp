// A stand-in for the application in the termination test: records the
// display with the real engines, marks one bug as soon as a segment is
// finished, prints "marked", and on SIGTERM prepares for quitting and exits.
// Usage: tollix_quit_host LIBRARY_ROOT

#include "app/AppModel.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/process/TerminationSignals.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace tollix;

namespace {

QCoro::Task<void> quit(AppModel *model)
{
    co_await model->prepareForQuit();
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tollix_quit_host LIBRARY_ROOT\n");
        return 2;
    }
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    settings.setSegmentSeconds(1.0);
    settings.setBufferMinutes(1);
    settings.setPostRollSeconds(2.0);
    settings.setMaxDimension(640);
    settings.setAutoAnalyze(false);
    settings.setPlayCaptureSound(false);
    const LibraryStore store{QString::fromLocal8Bit(argv[1])};

    SystemCaptureEngines engines;
    SystemPermissionProbe permissions;
    AppModel::Services services;
    services.capture = &engines;
    services.input = &engines;
    services.permissions = &permissions;
    services.beep = [] {};
    AppModel model(settings, store, services, false);

    platform::TerminationSignals termination;
    bool quitting = false;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app,
                     [&model, &quitting] {
                         if (quitting)
                             return;
                         quitting = true;
                         quit(&model);
                     });

    const AvailableContent content = model.recording().loadAvailableContent();
    if (content.displays.isEmpty())
        return 3;
    model.recording().startRecording(CaptureSource{content.displays.first()});
    if (model.activeRecording().recordingState() != RecordingState::recording)
        return 4;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const QStringList segments =
            QDir(store.bufferDirectory()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
        if (segments.size() < 2)
            return;
        poll.stop();
        model.marking().markBug();
        std::printf("marked\n");
        std::fflush(stdout);
    });
    poll.start(100);
    return app.exec();
}
