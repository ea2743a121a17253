#pragma once

#include "handoff/HandoffCaptures.h"
#include "support/TemporaryLibrary.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix::test {

// The application's side of the MCP tools over a real library folder, as
// the application model provides it: captures loaded with LibraryStore,
// changes written back as bug.json.
class FixtureCaptures : public HandoffCaptures
{
public:
    explicit FixtureCaptures(const QString &root);

    QList<const CaptureSummary *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override { return m_store; }
    std::optional<QString> updateBug(const BugCapture &capture) override;
    const HandoffRevision *revision() const override { return &m_revision; }

    // The capture as its bug.json on disk now reads.
    std::optional<BugCapture> readBack(const QUuid &id) const;
    // Removes a capture from memory, as a deletion between two lookups would.
    void forget(const QUuid &id);
    // Replaces a capture in memory only, as a change made elsewhere in the
    // application would.
    void replace(const BugCapture &capture);
    // Adds a capture in memory only.
    void add(const BugCapture &capture);
    // How often the tools have asked for captures or a brief so far.
    int reads() const { return m_reads; }

private:
    LibraryStore m_store;
    QList<Session> m_sessions;
    QList<CaptureSummary> m_captures;
    HandoffRevision m_revision;
    mutable int m_reads = 0;
};

// A small library: one session "Checkout" with these captures (numbers in
// brackets), oldest first by creation time:
//   waiting [1]     analysed, confirmed, no hand-off record, clip and
//                   thumbnail on disk, a tester note
//   noIssue [2]     analysed, the report found no issue
//   claimed [3]     analysed, claimed by "codex" at 2025-01-02T03:04:05Z
//   done [4]        analysed, done, branch "fix/old"
//   queued [5]      still queued for analysis
//   pending [6]     analysed, no report at all, hand-off pending
struct HandoffLibrary
{
    HandoffLibrary();

    TemporaryLibrary library;
    Session session;
    BugCapture waiting, noIssue, claimed, done, queued, pending;

    static QString idText(const BugCapture &capture);
};

} // namespace tollix::test
