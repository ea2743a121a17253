#include "app/markup/ModelMarkupHub.h"

#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/RecordingEngines.h"

namespace tollix {

RecordingState ModelMarkupHub::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

std::shared_ptr<RecordingEngine> ModelMarkupHub::recorder() const
{
    return m_model.activeRecording().recorder();
}

std::optional<QRect> ModelMarkupHub::recordedFrame() const
{
    const std::optional<AvailableContent> &content = m_model.activeRecording().availableContent();
    const std::optional<CaptureSource> &source = m_model.activeRecording().activeSource();
    CaptureEngines *capture = m_model.m_services.capture;
    if (!content || !source || !capture)
        return std::nullopt;
    return capture->frameRect(*content, *source);
}

bool ModelMarkupHub::hasActiveSource() const
{
    return m_model.activeRecording().activeSource().has_value();
}

void ModelMarkupHub::setInputPaused(bool paused)
{
    if (m_model.m_services.input)
        m_model.m_services.input->setPaused(paused);
}

void ModelMarkupHub::nameNoteElement(const QPointF &point, const QUuid &noteID)
{
    m_model.browserCapture().nameNoteElement(point, noteID);
}

void ModelMarkupHub::beep()
{
    m_model.beep();
}

} // namespace tollix
