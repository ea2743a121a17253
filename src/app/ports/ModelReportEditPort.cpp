#include "app/ports/ModelReportEditPort.h"
#include "app/library/BugEditsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/library/BugFilesController.h"
#include "app/ports/NotchPort.h"
#include "app/ports/ReportPort.h"
#include "storage/LibraryStore.h"

namespace tollix {

template<typename Port>
ModelReportEditPort<Port>::ModelReportEditPort(AppModel &model, QObject *parent)
    : Port(parent), m_model(model)
{
    QObject::connect(&model.library(), &CaptureLibrary::bugsChanged, this,
                     &ReportEditPort::capturesChanged);
}

template<typename Port>
std::optional<BugCapture> ModelReportEditPort<Port>::capture(const QUuid &id) const
{
    return m_model.library().bug(id);
}

template<typename Port> void ModelReportEditPort<Port>::editCapture(const BugCapture &capture)
{
    if (const auto binding = m_model.bugEdits().bugBinding(capture.id))
        binding->set(capture);
}

template<typename Port>
std::optional<QString> ModelReportEditPort<Port>::clipPath(const BugCapture &capture) const
{
    const auto session = m_model.library().session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return m_model.store().clipURL(capture, *session);
}

template<typename Port>
std::optional<QString> ModelReportEditPort<Port>::evidenceClipPath(const BugCapture &capture) const
{
    return m_model.bugFiles().evidenceClipURL(capture);
}

template<typename Port>
std::optional<QString> ModelReportEditPort<Port>::evidenceImagePath(const BugCapture &capture) const
{
    return m_model.bugFiles().evidenceImageURL(capture);
}

template<typename Port>
void ModelReportEditPort<Port>::openAnalysisSettings(const BugCapture &capture)
{
    m_model.openProblemPlace(m_model.analysisSettingsPlace(capture));
}

template class ModelReportEditPort<ReportPort>;
template class ModelReportEditPort<NotchPort>;

} // namespace tollix
