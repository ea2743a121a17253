#include "app/handoff/ModelHandoffHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/problems/ProblemsController.h"
#include "model/CaptureEvidence.h"
#include "trackers/markdown/IssueMarkdown.h"

#include <QUrl>

namespace tollix {

ModelHandoffHub::ModelHandoffHub(AppModel &model) : m_model(model)
{
    // Everything the tools read: the captures, their sessions and the input
    // events a brief lists. The model signals each change as it makes it,
    // so no answer kept by the server outlives the state it was made from
    // (the files an answer looked for are checked again by the server).
    const auto advance = [this] { m_revision.advance(); };
    m_connections = {
        QObject::connect(&model.library(), &CaptureLibrary::bugsChanged, &model, advance),
        QObject::connect(&model.library(), &CaptureLibrary::sessionsChanged, &model, advance),
        QObject::connect(&model.captureEvents(), &CaptureEventsController::eventCacheChanged,
                         &model, advance),
        QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, advance),
    };
}

ModelHandoffHub::~ModelHandoffHub()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

QList<const BugCapture *> ModelHandoffHub::pendingHandoffs(bool includeAll) const
{
    return pendingQueue(m_model.library().bugs(), includeAll);
}

std::optional<BugCapture> ModelHandoffHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

const Session *ModelHandoffHub::session(const QUuid &id) const
{
    for (const Session &session : m_model.library().sessions())
        if (session.id == id)
            return &session;
    return nullptr;
}

std::optional<QString> ModelHandoffHub::handoffMarkdown(const QUuid &id) const
{
    const auto capture = m_model.library().bug(id);
    if (!capture)
        return std::nullopt;
    std::optional<QUrl> clip;
    if (const auto owner = m_model.library().session(capture->sessionID))
        if (const auto path = m_model.store().clipURL(*capture, *owner))
            clip = QUrl::fromLocalFile(*path);
    const QList<InputEvent> kept = CaptureEvidence::filterEvents(
        m_model.captureEvents().events(*capture), capture->evidence, capture->attachedErrorKeys);
    return IssueMarkdown::agentBrief(*capture, clip, kept);
}

const LibraryStore &ModelHandoffHub::store() const
{
    return m_model.store();
}

std::optional<QString> ModelHandoffHub::updateBug(const BugCapture &capture)
{
    return m_model.library().updateBugForAgent(capture);
}

std::optional<Project> ModelHandoffHub::projectOfCapture(const BugCapture &capture) const
{
    const auto owner = m_model.library().session(capture.sessionID);
    return owner ? m_model.library().projectForSession(*owner) : std::nullopt;
}

void ModelHandoffHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

void ModelHandoffHub::reportProblem(const FixableProblem &problem)
{
    m_model.fixableProblems().reportProblem(problem, true);
}

void ModelHandoffHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

} // namespace tollix
