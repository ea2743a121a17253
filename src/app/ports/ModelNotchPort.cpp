#include "app/ports/ModelNotchPort.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisModelName.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

namespace tollix {

ModelNotchPort::ModelNotchPort(AppModel &model, QObject *parent)
    : ModelReportEditPort(model, parent)
{
    connect(&model.library(), &CaptureLibrary::sessionsChanged, this, &NotchPort::reviewChanged);
    connect(&model, &AppModel::notchSeenBugIDsChanged, this, &NotchPort::reviewChanged);
    connect(&model.analysis(), &AnalysisController::analysisActiveBugIDChanged, this,
            &NotchPort::reviewChanged);
    AppSettings &settings = model.settings();
    for (auto signal :
         {&AppSettings::activeModelNameChanged, &AppSettings::aiProviderIDChanged,
          &AppSettings::analysisAgentIDChanged, &AppSettings::analysisAgentModelChanged})
        connect(&settings, signal, this, &NotchPort::reviewChanged);

    // Everything analysis readiness reads, the setting and the recording
    // state.
    for (auto signal :
         {&AppSettings::showNotchReviewChanged, &AppSettings::hasCompletedOnboardingChanged,
          &AppSettings::aiProviderIDChanged, &AppSettings::analysisAgentIDChanged,
          &AppSettings::analysisAgentPathChanged})
        connect(&settings, signal, this, &NotchPort::reviewBarChanged);
    for (auto signal : {&AnalysisController::analysisAgentPreflightPassedChanged,
                        &AnalysisController::analysisAgentStatusChanged})
        connect(&model.analysis(), signal, this, &NotchPort::reviewBarChanged);
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &NotchPort::reviewBarChanged);
    connect(&model.fixableProblems(), &ProblemsController::problemsChanged, this,
            &NotchPort::reviewBarChanged);
}

bool ModelNotchPort::showsReviewBar() const
{
    return m_model.settings().showNotchReview() && m_model.analysis().isAnalysisReady();
}

QList<BugCapture> ModelNotchPort::visibleCaptures() const
{
    return m_model.bugList().visibleBugs();
}

void ModelNotchPort::deleteCapture(const QUuid &id)
{
    m_model.library().deleteBug(id);
}

bool ModelNotchPort::isSeen(const QUuid &id) const
{
    return m_model.notchSeenBugIDs().contains(id);
}

void ModelNotchPort::markSeen(const QUuid &id)
{
    if (m_model.notchSeenBugIDs().contains(id))
        return;
    QSet<QUuid> seen = m_model.notchSeenBugIDs();
    seen.insert(id);
    m_model.setNotchSeenBugIDs(seen);
}

qint64 ModelNotchPort::unseenCount() const
{
    const QSet<QUuid> &seen = m_model.notchSeenBugIDs();
    qint64 count = 0;
    for (const BugCapture &capture : m_model.bugList().visibleBugs()) {
        if (capture.status.state() == BugStatus::State::analyzed && !seen.contains(capture.id))
            ++count;
    }
    return count;
}

std::optional<QUuid> ModelNotchPort::runningAnalysis() const
{
    return m_model.analysis().analysisActiveBugID();
}

QString ModelNotchPort::analysisModelName() const
{
    return tollix::analysisModelName(m_model.settings());
}

std::optional<QString> ModelNotchPort::thumbnailPath(const BugCapture &capture) const
{
    const auto session = m_model.library().session(capture.sessionID);
    if (!session || !capture.thumbnailFileName)
        return std::nullopt;
    return m_model.store().bugFile(capture, *session, *capture.thumbnailFileName);
}

} // namespace tollix
