// The real application for the quick capture window's display test, with
// one difference: it starts recording its project's source as soon as the
// library is loaded, instead of waiting for a click on the tray icon. It
// prints "recording" once the recording runs.

#include "../display/ApplicationHostStart.h"

#include "app/AppModel.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "storage/AppSettings.h"
#include "ui/shell/TollixApplication.h"

#include <QApplication>
#include <QObject>

#include <cstdio>

using namespace tollix;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::nameAsTheApplication(app);

    TollixApplication application(AppSettings::shared(), nullptr);
    application.launch();
    AppModel &model = application.model();
    const auto startWhenLoaded = [&model] {
        if (model.libraryLoaded() &&
            model.activeRecording().recordingState() == RecordingState::idle)
            model.recording().startRecordingWithProjectSource();
    };
    QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, startWhenLoaded);
    QObject::connect(
        &model.activeRecording(), &ActiveRecording::recordingStateChanged, &model, [&model] {
            if (model.activeRecording().recordingState() == RecordingState::recording) {
                std::printf("recording\n");
                std::fflush(stdout);
            }
        });
    startWhenLoaded();
    return app.exec();
}
