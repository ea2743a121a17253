#include "app/problems/ProblemsController.h"

#include "app/AppWindows.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/BugCapture.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"

#include <QPointer>

namespace tollix {

namespace {

bool isPermissionKey(FixableProblem::Key key)
{
    return key == FixableProblem::Key::screenRecording ||
           key == FixableProblem::Key::inputMonitoring || key == FixableProblem::Key::accessibility;
}

} // namespace

ProblemsController::ProblemsController(const AppSettings &settings, AppWindows *windows,
                                       ToastSink *toasts, PlaceOpener openPlace, QObject *parent)
    : QObject(parent), m_settings(settings), m_windows(windows), m_toasts(toasts),
      m_openPlace(std::move(openPlace))
{}

void ProblemsController::setProblems(const ProblemMap &value)
{
    if (m_problems == value)
        return;
    m_problems = value;
    emit problemsChanged();
}

void ProblemsController::reportProblem(const FixableProblem &problem, bool toastAllowed,
                                       double duration)
{
    if (isPermissionKey(problem.key)) {
        AppLog::app().error(QStringLiteral("%1: %2"), logPublic(problem.title),
                            logPublic(problem.message));
        if (m_windows)
            m_windows->showSetupWindow(OnboardingStep::permissions);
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
    if (!toastAllowed || unchanged || !m_toasts)
        return;

    const Toast toast = Toasts(m_settings.toastPosition())
                            .failure(problem.title, problem.message, duration, problem.symbol);
    if (!problem.place || !m_openPlace) {
        m_toasts->show(toast);
        return;
    }
    const FixableProblem::Place place = *problem.place;
    QPointer<ProblemsController> self(this);
    m_toasts->show(toast.withAction(FixableProblem::actionTitle(place), [self, place] {
        if (self)
            self->m_openPlace(place);
    }));
}

void ProblemsController::clearProblem(FixableProblem::Key key)
{
    m_problems.remove(key);
    emit problemsChanged();
}

void ProblemsController::reportLibraryWriteFailure(const QString &message)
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

void ProblemsController::reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                                   const QString &reason)
{
    reportLibraryWriteFailure(verb + u' ' + capture.displayTitle() + QStringLiteral(" failed: ") +
                              reason +
                              QStringLiteral(". Your edits may not be saved. Check the disk has "
                                             "space and that the library folder is writable."));
}

} // namespace tollix
