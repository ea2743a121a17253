#include "app/ports/ModelRecordingPort.h"

#include "app/AppModel.h"
#include "app/library/FileManagerReveal.h"
#include "app/narration/NarrationController.h"
#include "storage/LibraryStore.h"

#include <QStorageInfo>

namespace tollix {

ModelRecordingPort::ModelRecordingPort(AppModel &model) : m_model(model) {}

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
