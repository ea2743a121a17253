#include "app/AppModel.h"

#include "app/AnalysisController.h"
#include "app/QuickCaptureState.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/MutedErrors.h"
#include "model/TimeFormat.h"
#include "storage/AppSettings.h"

#include <algorithm>

namespace tollix {

std::unique_ptr<QuickCaptureState> AppModel::quickCaptureState(const QUuid &bugID, qint64 number,
                                                               double bufferSeconds) const
{
    const std::optional<Session> active =
        m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
    const std::optional<Project> project = activeProject();
    std::optional<QString> second;
    if (project)
        second = project->name;
    else if (active)
        second = active->name;

    auto state = std::make_unique<QuickCaptureState>(
        bugID, number,
        QuickCaptureState::contextLine(
            active ? active->sourceDescription : std::optional<QString>(), second),
        bufferSeconds);
    state->setErrors(recentBrowserErrors(bufferSeconds, 12));
    return state;
}

QList<InputEvent> AppModel::recentBrowserErrors(double seconds, qsizetype limit) const
{
    if (!m_services.input)
        return {};
    const double nowHost = hostTime();
    std::optional<QUuid> projectID;
    if (const auto project = activeProject())
        projectID = project->id;
    const MutedErrors muted = m_settings.mutedErrors();
    QList<InputEvent> errors;
    for (const InputEvent &event :
         m_services.input->eventsBetween(nowHost - seconds, nowHost + 1)) {
        if (isBrowserError(event.kind) && !muted.isMuted(MutedErrors::signature(event), projectID))
            errors.append(event);
    }
    std::stable_sort(errors.begin(), errors.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time > b.time; });
    if (errors.size() > limit)
        errors.resize(limit);
    return errors;
}

void AppModel::commitQuickCapture(const QuickCaptureState &state)
{
    auto capture = bug(state.bugID());
    if (!capture)
        return;
    const QString note = state.note().trimmed();
    const bool added =
        (!note.isEmpty() && note != capture->comment) || !state.pastedImages().isEmpty();
    if (!note.isEmpty())
        capture->comment = note;
    capture->action = state.selection().action;
    capture->evidence = state.evidence();
    capture->issueThenFix =
        state.selection().issueThenFix ? std::optional<bool>(true) : std::nullopt;
    capture->fixTarget = state.fixTarget();

    if (!state.attachedErrorKeys().isEmpty() || m_settings.attachErrorsIndividually()) {
        capture->attachedErrorKeys = state.attachedErrorKeys().values();
    } else {
        QList<QString> keys;
        for (const InputEvent &event : state.errors()) {
            if (isBrowserError(event.kind))
                keys.append(CaptureEvidence::errorKey(event));
        }
        capture->attachedErrorKeys = keys;
    }
    capture->pastedImageFileNames.append(savePastedScreenshots(state.pastedImages(), *capture));

    const bool later = state.selection().action == CaptureAction::saveForLater;
    const BugStatus::State status = capture->status.state();
    const bool analysisStarted =
        status == BugStatus::State::analyzing || status == BugStatus::State::analyzed;
    if (later) {
        m_analysis->dequeue(capture->id);
        // A capture still saving takes its status from the save; one whose
        // analysis started keeps it.
        if (capture->status == BugStatus::queued() ||
            capture->status == BugStatus::waitingForProvider())
            capture->status = BugStatus::savedForLater();
    }
    updateBug(*capture);
    // The running or finished analysis read the capture before the tester
    // added to it: it runs again with what was added.
    const bool analyzesAgain = added && analysisStarted && !capture->reportEditedByUser;
    if (analyzesAgain) {
        if (status == BugStatus::State::analyzing)
            m_analysis->reanalyzeAfterRun(capture->id);
        else
            m_analysis->reanalyze(capture->id);
    }
    AppLog::app().info(QStringLiteral("Quick capture of bug #%1 committed: %2"),
                       logPublic(QString::number(capture->number)),
                       logPublic(toText(state.selection().action)));

    const QString number = QString::number(capture->number);
    QString subtitle;
    if (later) {
        if (analyzesAgain)
            subtitle = QStringLiteral("Kept in the library — analyzing again with your note");
        else if (analysisStarted)
            subtitle = QStringLiteral("Kept in the library — its analysis had already started");
        else
            subtitle = QStringLiteral("Kept in the library — not analyzed until you ask");
        showToast(
            toasts().notice(QStringLiteral("Bug #") + number + QStringLiteral(" saved for later"),
                            subtitle, QStringLiteral("bookmark.fill"), hexColor(u"0A84FF")));
        return;
    }
    if (analyzesAgain)
        subtitle = QStringLiteral("Analyzing again with your note — keep testing");
    else if (added && analysisStarted)
        subtitle = QStringLiteral("Analyzed before your note — Re-analyze to include it");
    else
        subtitle = QStringLiteral("Saving the last ") +
                   TimeFormat::duration(double(m_settings.bufferMinutes()) * 60.0) +
                   QStringLiteral(" — keep testing");
    showToast(toasts().confirmation(
        QStringLiteral("Bug #") + number + QStringLiteral(" captured ✓"), subtitle));
}

} // namespace tollix
