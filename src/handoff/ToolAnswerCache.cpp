#include "handoff/ToolAnswerCache.h"

namespace tollix {

std::optional<MCPTools::ToolText> ToolAnswerCache::find(const QString &key) const
{
    std::shared_ptr<const Snapshot> snapshot;
    {
        std::lock_guard lock(m_mutex);
        snapshot = m_snapshot;
    }
    // Read after the snapshot: a change made before this call has moved the
    // revision past the snapshot's.
    if (!snapshot || snapshot->revision != m_revision.current())
        return std::nullopt;
    const auto found = snapshot->answers.constFind(key);
    // Files moved or put back outside the application change the answer
    // without a change to the captures.
    if (found == snapshot->answers.constEnd() || !found->files.stillHold())
        return std::nullopt;
    return *found;
}

void ToolAnswerCache::keep(const QString &key, const MCPTools::ToolText &text, quint64 revision)
{
    std::lock_guard lock(m_mutex);
    if (revision != m_revision.current())
        return;
    const bool current = m_snapshot && m_snapshot->revision == revision;
    // Ids nobody has are answered too: without a bound, a client asking for
    // ever new ones would grow the set until the captures change.
    if (current && m_snapshot->answers.size() >= maxAnswers)
        return;
    auto next = std::make_shared<Snapshot>();
    next->revision = revision;
    if (current)
        next->answers = m_snapshot->answers;
    next->answers.insert(key, text);
    m_snapshot = std::move(next);
}

} // namespace tollix
