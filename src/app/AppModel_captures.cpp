#include "app/AppModel.h"

#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "storage/AppSettings.h"

namespace tollix {

void AppModel::settleSavedCapture(BugCapture capture)
{
    const bool later = capture.action == CaptureAction::saveForLater;
    capture.status = later ? BugStatus::savedForLater() : BugStatus::queued();
    library().updateBug(capture);
    if (!later && m_settings.autoAnalyze())
        analysis().queueAnalysis(capture.id);
}

void AppModel::forgetDeletedBug(const QUuid &id)
{
    if (marking().lastMarkedBugID() == id)
        marking().setLastMarkedBugID(std::nullopt);
    if (m_notchSeenBugIDs.remove(id))
        emit notchSeenBugIDsChanged();
}

} // namespace tollix
