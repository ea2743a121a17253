#pragma once

#include "model/BugCapture.h"
#include "model/Session.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tollix {

// What the repairs after an abrupt end need of the rest of the model: the
// library's lists, a capture's status and its settling once its clip is
// saved, the analysis queue, the library's unsaved writes and the count quitting waits for.
// Main thread.
class RecoveryHub
{
public:
    virtual ~RecoveryHub() = default;

    virtual const QList<Session> &sessions() const = 0;
    // Replaces the sessions in memory; writing them is the caller's.
    virtual void setSessions(const QList<Session> &sessions) = 0;
    virtual const QList<BugCapture> &bugs() const = 0;
    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // A capture whose clip is saved: saved for later or queued, and queued
    // for analysis when that runs by itself.
    virtual void settleSavedCapture(const BugCapture &capture) = 0;
    virtual void setBugStatus(const QUuid &id, const BugStatus &status) = 0;
    virtual void queueAnalysis(const QUuid &id) = 0;
    // A session.json that could not be written: tried again later.
    virtual void keepSessionUnsaved(const QUuid &id) = 0;
    // Captures being recovered count as captures being saved: quitting
    // waits for them.
    virtual void addPendingCaptures(qint64 change) = 0;
};

} // namespace tollix
