#pragma once

#include "app/ports/LatestPort.h"
#include "support/FindByID.h"

#include <QDateTime>
#include <QHash>

namespace tollix::test {

// The Latest panel's port over plain lists, for the tests of its rules.
class FakeLatestPort final : public LatestPort
{
public:
    QList<BugCapture> bugs;
    // By session.
    QHash<QUuid, QString> projectNames;
    RecordingState recording = RecordingState::idle;
    QString sourceName;
    std::optional<QString> activeProject;
    QString leader;
    QString hotKey = QStringLiteral("Alt+Super+B");
    QList<QUuid> selectedBugs;
    int bugsWindowOpenings = 0;

    // Replaces the captures and says so, as the model does.
    void setCaptures(const QList<BugCapture> &captures)
    {
        bugs = captures;
        emit capturesChanged();
    }

    // A capture in one session, taken number x 10 s after start.
    BugCapture addCapture(qint64 number, const BugStatus &status,
                          const QDateTime &start = QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = sessionID;
        capture.number = number;
        capture.createdAt = start.addSecs(number * 10);
        capture.status = status;
        bugs.append(capture);
        emit capturesChanged();
        return capture;
    }

    const QList<BugCapture> &captures() const override { return bugs; }
    std::optional<BugCapture> capture(const QUuid &id) const override
    {
        return test::withID(bugs, id);
    }
    std::optional<QString> projectName(const BugCapture &capture) const override
    {
        if (!projectNames.contains(capture.sessionID))
            return std::nullopt;
        return projectNames.value(capture.sessionID);
    }
    std::optional<QString> thumbnailPath(const BugCapture &) const override { return std::nullopt; }
    RecordingState recordingState() const override { return recording; }
    QString activeSourceName() const override { return sourceName; }
    std::optional<QString> activeProjectName() const override { return activeProject; }
    QString leaderKey() const override { return leader; }
    QString markHotKeyLabel() const override { return hotKey; }
    void selectBug(const BugCapture &capture) override { selectedBugs.append(capture.id); }
    void openBugsWindow() override { ++bugsWindowOpenings; }

    QUuid sessionID = QUuid::createUuid();
};

} // namespace tollix::test
