#pragma once

#include "capture/AudioInputDevices.h"
#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tollix {

// What the saved-capture panel needs of the rest of the model: the captures,
// their sessions, projects and events, adding and storing captures, the
// agent tools and microphones it offers, and analysing, filing or handing
// off a capture. Main thread.
class SavedCapturesHub
{
public:
    virtual ~SavedCapturesHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    // Every capture of the library.
    virtual QList<BugCapture> bugs() const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    virtual std::optional<Project> projectForSession(const Session &session) const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id. A failed write is the library problem.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // Puts a new capture into the library in memory; writing it is the
    // caller's.
    virtual void addBug(const BugCapture &capture) = 0;
    // The capture's events, read now when not yet loaded.
    virtual QList<InputEvent> events(const BugCapture &capture) = 0;
    // The ids of the agent tools the last scan found; a scan that is stale
    // at now starts again in the background.
    virtual QStringList installedAgentIDs(const QDateTime &now) = 0;
    virtual QList<AudioInputDevices::Device> microphones() const = 0;
    // Analyses the capture again.
    virtual void reanalyze(const QUuid &id) = 0;
    // Hands an analysed capture to its fixer.
    virtual void startHandoff(const QUuid &id) = 0;
    // Files the capture in its project's tracker; throws what the filing
    // throws.
    virtual QCoro::Task<IssueLink> fileIssue(QUuid id) = 0;
    // Tells the user why the capture's filing failed.
    virtual void reportFilingFailure(const QUuid &id, const std::exception_ptr &failure) = 0;
    // The library problem for a capture operation ("Saving") that failed.
    virtual void reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                           const QString &reason) = 0;
};

} // namespace tollix
