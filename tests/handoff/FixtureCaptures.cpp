#include "handoff/FixtureCaptures.h"

#include "trackers/markdown/IssueMarkdown.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace tollix::test {

FixtureCaptures::FixtureCaptures(const QString &root) : m_store(root)
{
    const LoadedLibrary loaded = m_store.load();
    m_sessions = loaded.sessions;
    m_captures = loaded.captures;
}

QList<const CaptureSummary *> FixtureCaptures::pendingHandoffs(bool includeAll) const
{
    ++m_reads;
    return pendingQueue(m_captures, includeAll);
}

std::optional<BugCapture> FixtureCaptures::bug(const QUuid &id) const
{
    ++m_reads;
    for (const CaptureSummary &capture : m_captures)
        if (capture.id == id)
            return capture.whole();
    return std::nullopt;
}

const Session *FixtureCaptures::session(const QUuid &id) const
{
    for (const Session &session : m_sessions)
        if (session.id == id)
            return &session;
    return nullptr;
}

std::optional<QString> FixtureCaptures::handoffMarkdown(const QUuid &id) const
{
    ++m_reads;
    const auto capture = bug(id);
    if (!capture)
        return std::nullopt;
    const auto session = this->session(capture->sessionID);
    std::optional<QUrl> clip;
    if (session)
        if (const auto path = m_store.clipURL(*capture, *session))
            clip = QUrl::fromLocalFile(*path);
    return IssueMarkdown::agentBrief(*capture, clip, {});
}

std::optional<QString> FixtureCaptures::updateBug(const BugCapture &capture)
{
    for (CaptureSummary &kept : m_captures)
        if (kept.id == capture.id)
            kept = CaptureSummary(capture);
    m_revision.advance();
    const auto session = this->session(capture.sessionID);
    if (!session)
        return QStringLiteral("The capture's session is gone.");
    try {
        m_store.saveBug(capture, *session);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

std::optional<BugCapture> FixtureCaptures::readBack(const QUuid &id) const
{
    for (const CaptureSummary &capture : m_store.load().captures)
        if (capture.id == id)
            return capture.whole();
    return std::nullopt;
}

void FixtureCaptures::forget(const QUuid &id)
{
    m_captures.removeIf([&id](const CaptureSummary &capture) { return capture.id == id; });
    m_revision.advance();
}

void FixtureCaptures::replace(const BugCapture &capture)
{
    for (CaptureSummary &kept : m_captures)
        if (kept.id == capture.id)
            kept = CaptureSummary(capture);
    m_revision.advance();
}

void FixtureCaptures::add(const BugCapture &capture)
{
    m_captures.append(CaptureSummary(capture));
    m_revision.advance();
}

namespace {

BugReport report(const QString &title, ReportOutcome outcome)
{
    BugReport report;
    report.title = title;
    report.summary = QStringLiteral("The total is wrong after removing an item.");
    report.expectedBehavior = QStringLiteral("The total drops.");
    report.actualBehavior = QStringLiteral("The total stays.");
    report.reproductionSteps = {QStringLiteral("Add two items"), QStringLiteral("Remove one")};
    report.severity = BugSeverity::high;
    report.confidence = 0.8;
    report.outcome = outcome;
    report.bugWindow = BugWindow{QStringLiteral("00:03"), QStringLiteral("00:07")};
    return report;
}

BugCapture capture(const Session &session, qint64 number, const QString &folder, int minute)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = number;
    capture.createdAt = QDateTime(QDate(2025, 1, 2), QTime(10, minute), Qt::UTC);
    capture.status = BugStatus::analyzed();
    capture.folderName = folder;
    return capture;
}

} // namespace

HandoffLibrary::HandoffLibrary()
{
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Checkout");
    session.startedAt = QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC);
    session.folderName = QStringLiteral("2025-01-02_090000_session");
    library.writeFile(QStringLiteral("Sessions/") + session.folderName + "/session.json",
                      LibraryStore::encode(session.toJson()));
    const LibraryStore store(library.root());
    store.ensureSessionFolder(session);

    waiting = capture(session, 1, QStringLiteral("bug-01_a"), 1);
    waiting.report =
        report(QStringLiteral("Cart total ignores removed items"), ReportOutcome::confirmed);
    waiting.comment = QStringLiteral("Happens every time");
    waiting.clip = ClipInfo{QStringLiteral("capture.mp4"),
                            12.5,
                            1280,
                            720,
                            4,
                            QDateTime(QDate(2025, 1, 2), QTime(10, 0), Qt::UTC),
                            8,
                            8,
                            2};
    waiting.thumbnailFileName = QStringLiteral("thumbnail.jpg");
    waiting.trimStart = 1.5;

    noIssue = capture(session, 2, QStringLiteral("bug-02_b"), 2);
    noIssue.report = report(QStringLiteral("Nothing wrong"), ReportOutcome::noIssue);

    claimed = capture(session, 3, QStringLiteral("bug-03_c"), 3);
    claimed.report = report(QStringLiteral("Coupon field clears"), ReportOutcome::confirmed);
    claimed.handoff = HandoffInfo{HandoffInfo::State::claimed,
                                  QStringLiteral("codex"),
                                  QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC),
                                  {},
                                  {},
                                  {},
                                  {}};

    done = capture(session, 4, QStringLiteral("bug-04_d"), 4);
    done.report = report(QStringLiteral("Logo blurry"), ReportOutcome::unclear);
    done.handoff =
        HandoffInfo{HandoffInfo::State::done, {}, {}, {}, QStringLiteral("fix/old"), {}, {}};

    queued = capture(session, 5, QStringLiteral("bug-05_e"), 5);
    queued.status = BugStatus::queued();

    pending = capture(session, 6, QStringLiteral("bug-06_f"), 6);
    pending.handoff = HandoffInfo{};

    for (const BugCapture *each : {&waiting, &noIssue, &claimed, &done, &queued, &pending}) {
        store.bugFolder(*each, session);
        store.saveBug(*each, session);
    }
    const QString waitingFolder =
        QStringLiteral("Sessions/") + session.folderName + "/Bugs/" + waiting.folderName + "/";
    library.writeFile(waitingFolder + "capture.mp4", "not really a video");
    library.writeFile(waitingFolder + "thumbnail.jpg", "not really a picture");
}

QString HandoffLibrary::idText(const BugCapture &capture)
{
    return capture.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tollix::test
