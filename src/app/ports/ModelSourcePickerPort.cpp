#include "app/ports/ModelSourcePickerPort.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/RecordingController.h"

namespace tollix {

ModelSourcePickerPort::ModelSourcePickerPort(AppModel &model, QObject *parent)
    : SourcePickerPort(parent), m_model(model)
{}

void ModelSourcePickerPort::listAvailableContent(QObject *context,
                                                 std::function<void(const Listing &)> done)
{
    m_model.recording().listAvailableContent(
        context, [done = std::move(done)](const RecordingController::ContentListing &listing) {
            done(Listing{listing.content, listing.error});
        });
}

QString ModelSourcePickerPort::rememberedSourceKey() const
{
    const std::optional<Project> project = m_model.library().activeProject();
    return project ? project->sourceKey : QString();
}

bool ModelSourcePickerPort::screenRecordingPermitted() const
{
    return m_model.recording().screenRecordingPermitted();
}

QString ModelSourcePickerPort::screenRecordingMissingText() const
{
    return m_model.recording().screenRecordingMissingText();
}

void ModelSourcePickerPort::startRecording(const CaptureSource &source)
{
    m_model.recording().startRecording(source);
}

void ModelSourcePickerPort::startRecordingByPointing()
{
    m_model.recording().startRecordingByPointing();
}

} // namespace tollix
