#include "ui/project/ProjectSearchController.h"

#include "app/library/CaptureLibrary.h"
#include "app/ports/ProjectWindowPort.h"
#include "platform/clock/Clock.h"
#include "ui/project/ProjectWindowSources.h"
#include "ui/project/ProjectWindowState.h"

namespace tollix {

ProjectSearchController::ProjectSearchController(ProjectWindowState &state, CaptureLibrary &library,
                                                 ProjectWindowPort &windows,
                                                 const platform::Clock &clock,
                                                 std::function<void()> closeWindow, QObject *parent)
    : QObject(parent), m_state(state), m_library(library), m_windows(windows), m_clock(clock),
      m_closeWindow(std::move(closeWindow))
{
    connect(&m_state, &ProjectWindowState::queryChanged, this, [this] {
        m_state.setSelectedResult(0);
        refresh();
    });
    connect(&m_state, &ProjectWindowState::focusRequestChanged, this,
            &ProjectSearchController::focusRequested);
}

void ProjectSearchController::open()
{
    m_index = ProjectSearchIndex(ProjectSearchEntry::allEntries(
        m_library.projects(), m_library.bugs(),
        [this](const CaptureSummary &capture) { return captureProjectName(m_library, capture); }));
    m_keys = {};
    setFocus(Focus::field);
    m_state.setSelectedResult(0);
    refresh();
}

void ProjectSearchController::refresh()
{
    m_results = m_index.results(m_state.query(), ProjectSearchEntry::captureLimit);
    m_state.setSearchResultCount(int(m_results.size()));
    emit resultsChanged();
}

void ProjectSearchController::setFocus(Focus focus)
{
    m_state.setSearchResultsFocused(focus == Focus::results);
    if (m_focus == focus)
        return;
    m_focus = focus;
    emit focusChanged();
}

void ProjectSearchController::focusRequested()
{
    if (!m_state.searchOpen())
        return;
    switch (m_state.focusRequest().target) {
    case ProjectFocusTarget::searchResults:
        if (!m_results.isEmpty())
            setFocus(Focus::results);
        break;
    case ProjectFocusTarget::searchField:
        setFocus(Focus::field);
        break;
    default:
        break;
    }
}

bool ProjectSearchController::handleFieldKey(const ProjectKeyPress &press)
{
    switch (press.key) {
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_state.selectedResult());
        return true;
    default:
        return false;
    }
}

bool ProjectSearchController::handleResultsKey(const ProjectKeyPress &press)
{
    if (m_focus != Focus::results || press.hasCommandModifier())
        return false;
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
        choose(m_state.selectedResult());
        return true;
    }
    const auto arrow = press.key == Qt::Key_Down ? ListKeyNavigator::Arrow::down
                       : press.key == Qt::Key_Up ? ListKeyNavigator::Arrow::up
                                                 : ListKeyNavigator::Arrow::none;
    const auto outcome = m_keys.handle(arrow, press.text, m_state.selectedResult(),
                                       int(m_results.size()), m_clock.hostTime());
    switch (outcome.kind) {
    case ListKeyNavigator::Outcome::Kind::move:
        m_state.setSelectedResult(outcome.index);
        return true;
    case ListKeyNavigator::Outcome::Kind::consumed:
        return true;
    case ListKeyNavigator::Outcome::Kind::notHandled:
        break;
    }
    return false;
}

void ProjectSearchController::moveSelection(int step)
{
    const int count = int(m_results.size());
    if (count < 1)
        return;
    m_state.setSelectedResult(((m_state.selectedResult() + step) % count + count) % count);
}

void ProjectSearchController::choose(int index)
{
    if (index < 0 || index >= m_results.size())
        return;
    const ProjectSearchEntry::Target target = m_results[index].target;
    closeSearch();
    if (const auto *section = std::get_if<ProjectSection>(&target)) {
        m_state.setSection(*section);
        m_state.requestFocus(ProjectFocusTarget::content);
    } else if (const auto *project = std::get_if<ProjectSearchEntry::Project>(&target)) {
        m_library.setActiveProjectID(project->id);
        m_state.setSection(ProjectSection::overview);
        m_state.requestFocus(ProjectFocusTarget::content);
    } else {
        const auto capture = m_library.bugSummary(std::get<ProjectSearchEntry::Capture>(target).id);
        if (!capture)
            return;
        // Either way the capture comes up in another window, in front.
        if (m_closeWindow)
            m_closeWindow();
        if (capture->status == BugStatus::savedForLater())
            m_windows.revealCapture(*capture);
        else
            m_windows.showInBugsWindow(*capture);
    }
}

void ProjectSearchController::dismiss()
{
    closeSearch();
}

void ProjectSearchController::closeSearch()
{
    m_state.setSearchOpen(false);
    m_state.setQuery({});
    m_state.setSearchResultsFocused(false);
}

} // namespace tollix
