#pragma once

#include "app/Toasts.h"
#include "input/RecordingState.h"
#include "model/Project.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

// What the tray asks of the model: its icon's picture, its menu's rows and
// their commands, and the in-application shortcuts that reach the same
// commands. Main thread.
class TrayPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RecordingState recordingState() const = 0;
    // The recording interface runs without capturing anything.
    virtual bool isFakeRecording() const = 0;
    // A mark was just taken, or a capture is still being saved.
    virtual bool hasCaptureActivity() const = 0;
    // Some capture is queued for or in analysis.
    virtual bool hasAnalysisInProgress() const = 0;
    // Over every capture, hidden automatic ones included.
    virtual qint64 savedForLaterBugs() const = 0;
    // As the user set it; empty when there is none.
    virtual QString leaderKey() const = 0;
    // Made where the user placed toasts.
    virtual Toasts toasts() const = 0;

    virtual QList<Project> projects() const = 0;
    virtual std::optional<Project> activeProject() const = 0;
    virtual void setActiveProjectID(const QUuid &id) = 0;

    // The one mark operation.
    virtual void markBug() = 0;
    // Records what the active project remembers, or asks what to record.
    virtual void startRecordingWithProjectSource() = 0;
    virtual QCoro::Task<void> stopRecording() = 0;
    // Opens the markup tool wheel; it needs a running recording.
    virtual void showToolWheel() = 0;

signals:
    // The recording, the captures or the mark pulse changed: what the
    // icon shows may have.
    void statusChanged();
    void leaderKeyChanged();
};

} // namespace tollix
