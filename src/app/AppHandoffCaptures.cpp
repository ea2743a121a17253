#include "app/AppHandoffCaptures.h"

#include "app/AppModel.h"

namespace tollix {

AppHandoffCaptures::AppHandoffCaptures(AppModel &model) : m_model(model)
{
    // Everything the tools read: the captures, their sessions and the input
    // events a brief lists. The model signals each change as it makes it,
    // so no answer kept by the server outlives the state it was made from
    // (the files an answer looked for are checked again by the server).
    const auto advance = [this] { m_revision.advance(); };
    m_connections = {
        QObject::connect(&model, &AppModel::bugsChanged, &model, advance),
        QObject::connect(&model, &AppModel::sessionsChanged, &model, advance),
        QObject::connect(&model, &AppModel::eventCacheChanged, &model, advance),
        QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, advance),
    };
}

AppHandoffCaptures::~AppHandoffCaptures()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

QList<const BugCapture *> AppHandoffCaptures::pendingHandoffs(bool includeAll) const
{
    return pendingQueue(m_model.bugs(), includeAll);
}

std::optional<BugCapture> AppHandoffCaptures::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

const Session *AppHandoffCaptures::session(const QUuid &id) const
{
    for (const Session &session : m_model.sessions())
        if (session.id == id)
            return &session;
    return nullptr;
}

std::optional<QString> AppHandoffCaptures::handoffMarkdown(const QUuid &id) const
{
    return m_model.handoffMarkdown(id);
}

const LibraryStore &AppHandoffCaptures::store() const
{
    return m_model.store();
}

std::optional<QString> AppHandoffCaptures::updateBug(const BugCapture &capture)
{
    return m_model.updateBugForAgent(capture);
}

} // namespace tollix
