#pragma once

#include "input/RecordingState.h"
#include "model/BugCapture.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

// What quitting asks of the model: whether anything is still recorded or
// saved, the wait for it, and the captures a bounded wait cut off. Main
// thread.
class QuitPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RecordingState recordingState() const = 0;
    // Captures still being exported and saved.
    virtual qint64 pendingCaptureCount() const = 0;
    // The captures whose status says they are being saved.
    virtual QSet<QUuid> savingCaptures() const = 0;
    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual void setBugStatus(const QUuid &id, const BugStatus &status) = 0;
    // Writes at once every capture whose save after an edit still waits.
    virtual void flushPendingSaves() = 0;
    // Stops a running recording and waits (bounded) for the captures being
    // saved, then writes the deferred saves.
    virtual QCoro::Task<void> prepareForQuit() = 0;
};

} // namespace tollix
