#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/Toast.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"

namespace tollix {

namespace {

bool isPermissionKey(FixableProblem::Key key)
{
    return key == FixableProblem::Key::screenRecording ||
           key == FixableProblem::Key::inputMonitoring || key == FixableProblem::Key::accessibility;
}

} // namespace

void AppModel::reportProblem(const FixableProblem &problem, bool toastAllowed, double duration)
{
    if (isPermissionKey(problem.key)) {
        AppLog::app().error(QStringLiteral("%1: %2"), logPublic(problem.title),
                            logPublic(problem.message));
        if (m_services.windows)
            m_services.windows->showSetupWindow(OnboardingStep::permissions);
        return;
    }
    if (problem.key == FixableProblem::Key::aiProvider && !m_settings.hasCompletedOnboarding()) {
        AppLog::app().info(QStringLiteral("Deferred AI problem until setup is complete: %1"),
                           logPublic(problem.message));
        return;
    }

    const bool unchanged =
        m_problems.contains(problem.key) && m_problems.value(problem.key) == problem;
    m_problems.insert(problem.key, problem);
    emit problemsChanged();
    AppLog::app().error(QStringLiteral("%1: %2"), logPublic(problem.title),
                        logPublic(problem.message));
    if (!toastAllowed || unchanged)
        return;

    Toast toast;
    toast.title = problem.title;
    toast.subtitle = problem.message;
    toast.symbol = problem.symbol;
    toast.tint = systemOrange();
    toast.position = m_settings.toastPosition();
    toast.duration = duration;
    if (problem.place) {
        const FixableProblem::Place place = *problem.place;
        toast.actionTitle = FixableProblem::actionTitle(place);
        QPointer<AppModel> model(this);
        toast.action = [model, place] {
            if (model)
                model->openProblemPlace(place);
        };
    }
    showToast(toast);
}

void AppModel::clearProblem(FixableProblem::Key key)
{
    m_problems.remove(key);
    emit problemsChanged();
}

void AppModel::openProblemPlace(const FixableProblem::Place &place)
{
    const auto *project = std::get_if<FixableProblem::ProjectPlace>(&place);
    if (!project) {
        refreshPermissions();
        return;
    }
    if (project->projectID && projectWithID(project->projectID))
        setActiveProjectID(project->projectID);
    if (m_services.windows)
        m_services.windows->showProjectWindow(project->section);
}

FixableProblem::Place AppModel::analysisSettingsPlace(const BugCapture &capture) const
{
    std::optional<Project> project;
    if (const auto owner = session(capture.sessionID))
        project = projectForSession(*owner);
    return FixableProblem::ProjectPlace{ProjectSection::analysis,
                                        project ? std::optional<QUuid>(project->id) : std::nullopt};
}

void AppModel::reportLibraryWriteFailure(const QString &message)
{
    FixableProblem problem;
    problem.key = FixableProblem::Key::library;
    problem.title = QStringLiteral("Tollix can't write to its library");
    problem.message = message;
    problem.place = FixableProblem::ProjectPlace{ProjectSection::permissions, std::nullopt};
    problem.chip = QStringLiteral("Library not writable");
    problem.symbol = QStringLiteral("externaldrive.badge.exclamationmark");
    reportProblem(problem, true, 10);
}

void AppModel::reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                         const QString &reason)
{
    reportLibraryWriteFailure(verb + u' ' + capture.displayTitle() + QStringLiteral(" failed: ") +
                              reason +
                              QStringLiteral(". Your edits may not be saved. Check the disk has "
                                             "space and that the library folder is writable."));
}

} // namespace tollix
