#include "ui/project/ProjectSwitcherController.h"

#include "app/Toasts.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ProjectWindowPort.h"
#include "storage/AppSettings.h"
#include "ui/kit/Palette.h"
#include "ui/project/ProjectWindowState.h"

#include <algorithm>

namespace tollix {

ProjectSwitcherController::ProjectSwitcherController(ProjectWindowState &state,
                                                     CaptureLibrary &library,
                                                     const AppSettings &settings,
                                                     ProjectWindowPort &windows, ToastSink *toasts,
                                                     QObject *parent)
    : QObject(parent), m_state(state), m_library(library), m_settings(settings), m_windows(windows),
      m_toasts(toasts)
{}

void ProjectSwitcherController::startHighlight()
{
    const auto focus = m_state.switcherFocus();
    if (!focus)
        return;
    const QList<Project> &projects = m_library.projects();
    std::optional<QUuid> start;
    switch (*focus) {
    case SwitcherFocus::current:
        if (const auto active = m_library.activeProject())
            start = active->id;
        else if (!projects.isEmpty())
            start = projects.first().id;
        break;
    case SwitcherFocus::first:
        if (!projects.isEmpty())
            start = projects.first().id;
        break;
    case SwitcherFocus::last:
        if (!projects.isEmpty())
            start = projects.last().id;
        break;
    }
    setHighlighted(start);
    if (!m_keyboard) {
        m_keyboard = true;
        emit keyboardChanged();
    }
}

bool ProjectSwitcherController::handleKey(const ProjectKeyPress &press)
{
    if (press.hasCommandModifier())
        return false;
    const QString letter = press.text.toLower();
    if (letter == u"a") {
        startNewProject();
        return true;
    }
    if (press.key == Qt::Key_Left || letter == u"h") {
        m_state.setSwitcherOpen(false);
        m_state.setSection(ProjectSection::overview);
        m_state.requestFocus(ProjectFocusTarget::sidebar);
        return true;
    }
    if (press.key == Qt::Key_Down || letter == u"j") {
        moveHighlight(1);
        return true;
    }
    if (press.key == Qt::Key_Up || letter == u"k") {
        moveHighlight(-1);
        return true;
    }
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
        const QList<Project> &projects = m_library.projects();
        const bool listed =
            m_highlighted && std::any_of(projects.begin(), projects.end(),
                                         [&](const Project &p) { return p.id == *m_highlighted; });
        if (!listed)
            return false;
        choose(*m_highlighted);
        return true;
    }
    return false;
}

void ProjectSwitcherController::moveHighlight(int step)
{
    const QList<Project> &projects = m_library.projects();
    const int count = int(projects.size());
    if (count == 0)
        return;
    int index = -1;
    for (int i = 0; i < count && m_highlighted; ++i)
        if (projects[i].id == *m_highlighted)
            index = i;
    const int next = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    setHighlighted(projects[next].id);
}

void ProjectSwitcherController::pointerEnteredProject(const QUuid &id)
{
    setHighlighted(id);
}

void ProjectSwitcherController::pointerLeftProject(const QUuid &id)
{
    // With the keyboard the highlight stays where the keys put it.
    if (!m_keyboard && m_highlighted == id)
        setHighlighted(std::nullopt);
}

void ProjectSwitcherController::setHoveringNew(bool hovering)
{
    if (m_hoveringNew == hovering)
        return;
    m_hoveringNew = hovering;
    emit hoveringNewChanged();
}

void ProjectSwitcherController::choose(const QUuid &id)
{
    std::optional<Project> chosen;
    for (const Project &project : m_library.projects())
        if (project.id == id)
            chosen = project;
    if (!chosen)
        return;
    m_library.setActiveProjectID(id);
    if (m_toasts) {
        m_toasts->show(Toasts(m_settings.toastPosition())
                           .notice(QStringLiteral("Switched to ") + chosen->name, std::nullopt,
                                   QStringLiteral("folder"), Palette::inkSecondary()));
    }
    m_state.setSwitcherOpen(false);
    m_state.setSection(ProjectSection::overview);
    m_state.requestFocus(ProjectFocusTarget::sidebar);
}

void ProjectSwitcherController::startNewProject()
{
    m_state.setSwitcherOpen(false);
    m_windows.openNewProject();
}

QPointF ProjectSwitcherController::placement(const QRectF &anchor, const QSizeF &size,
                                             const QRectF &bounds)
{
    constexpr double gap = 8;
    const double x =
        std::min(std::max(anchor.right() + gap, bounds.left()), bounds.right() - size.width());
    const double y = std::min(anchor.top(), bounds.bottom() - size.height());
    return {x, y};
}

void ProjectSwitcherController::setHighlighted(const std::optional<QUuid> &id)
{
    if (m_highlighted == id)
        return;
    m_highlighted = id;
    emit highlightChanged();
}

} // namespace tollix
