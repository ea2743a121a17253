#include "app/ports/ModelRecordingPort.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/FileManagerReveal.h"
#include "app/narration/NarrationController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "storage/LibraryStore.h"

#include <QStorageInfo>

namespace tollix {

ModelRecordingPort::ModelRecordingPort(AppModel &model, QObject *parent)
    : RecordingPort(parent), m_model(model)
{
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &RecordingPort::recordingStateChanged);
    connect(&model.activeRecording(), &ActiveRecording::activeSourceChanged, this,
            &RecordingPort::sourceChanged);
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &RecordingPort::sourceChanged);
    connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &RecordingPort::sourceChanged);
}

RecordingState ModelRecordingPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

QString ModelRecordingPort::sourceName() const
{
    const auto &source = m_model.activeRecording().activeSource();
    return source ? RecordingController::displayName(*source) : QString();
}

QString ModelRecordingPort::projectSourceDescription() const
{
    const auto project = m_model.library().activeProject();
    return project ? project->sourceDescription : QString();
}

std::function<StorageFigures()> ModelRecordingPort::storageMeasurer() const
{
    return [root = m_model.store().root()] {
        StorageFigures figures;
        figures.librarySize = LibraryStore::directorySize(root);
        const QStorageInfo volume(root);
        if (volume.isValid() && volume.isReady())
            figures.available = volume.bytesAvailable();
        return figures;
    };
}

void ModelRecordingPort::revealLibrary()
{
    revealInFileManager(m_model.store().root());
}

void ModelRecordingPort::chooseSource()
{
    m_model.openBugsWindow();
    emit m_model.sourcePickerRequested();
}

void ModelRecordingPort::setTalkToCapture(bool on)
{
    m_model.narration().toggleTalkToCapture(on);
}

void ModelRecordingPort::setSessionNarration(bool on)
{
    m_model.narration().setSessionNarration(on);
}

} // namespace tollix
