#include "app/AppHandoffCaptures.h"

#include "app/AppModel.h"

#include <QFileInfo>

namespace tollix {

AppHandoffCaptures::AppHandoffCaptures(AppModel &model) : m_model(model)
{
    // Everything the tools read: the captures, their sessions and the input
    // events a brief lists. The model signals each change as it makes it,
    // so no answer kept by the server outlives the state it was made from.
    const auto advance = [this] { m_revision.advance(); };
    // New sessions or a reloaded library can move every clip's file.
    const auto forgetClipsAndAdvance = [this] {
        m_clips.clear();
        m_revision.advance();
    };
    m_connections = {
        QObject::connect(&model, &AppModel::bugsChanged, &model, advance),
        QObject::connect(&model, &AppModel::sessionsChanged, &model, forgetClipsAndAdvance),
        QObject::connect(&model, &AppModel::eventCacheChanged, &model, advance),
        QObject::connect(&model, &AppModel::libraryLoadedChanged, &model, forgetClipsAndAdvance),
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

std::optional<QString> AppHandoffCaptures::fullClip(const BugCapture &capture,
                                                    const Session &session) const
{
    const std::optional<QString> path = store().clipURL(capture, session);
    if (!path) {
        m_clips.remove(capture.id);
        return std::nullopt;
    }
    auto check = m_clips.find(capture.id);
    if (check == m_clips.end() || check->path != *path || check->status != capture.status)
        check =
            m_clips.insert(capture.id, ClipCheck{*path, capture.status, QFileInfo(*path).isFile()});
    return check->exists ? path : std::nullopt;
}

} // namespace tollix
