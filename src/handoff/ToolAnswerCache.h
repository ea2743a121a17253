#pragma once

#include "handoff/HandoffRevision.h"
#include "handoff/MCPTools.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tollix {

// The answers of read-only tool calls as they stood at one revision of the
// captures, so that the server's thread can answer a repeated call without
// waiting for the captures' thread. Once the revision moves on, every kept
// answer is out of date and calls go to the captures again; their answers
// start the next set. An answer whose files have come or gone since is out
// of date too. Safe to use from any thread.
class ToolAnswerCache
{
public:
    // Answers beyond these are not kept.
    static constexpr qsizetype maxAnswers = 1024;

    explicit ToolAnswerCache(const HandoffRevision &revision) : m_revision(revision) {}
    ToolAnswerCache(const ToolAnswerCache &) = delete;
    ToolAnswerCache &operator=(const ToolAnswerCache &) = delete;

    // The answer kept for key, when it was made at the current revision.
    std::optional<MCPTools::ToolText> find(const QString &key) const;
    // Keeps an answer made at revision; dropped when that is no longer the
    // current one.
    void keep(const QString &key, const MCPTools::ToolText &text, quint64 revision);

private:
    // Never changed once published: readers use it without the lock.
    struct Snapshot
    {
        quint64 revision = 0;
        QHash<QString, MCPTools::ToolText> answers;
    };

    const HandoffRevision &m_revision;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Snapshot> m_snapshot;
};

} // namespace tollix
