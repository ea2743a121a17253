#pragma once

#include "app/ports/ReportEditPort.h"
#include "model/InputEvent.h"
#include "model/ToastPosition.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace tollix {

// What the report pane beside a capture's player asks of the model, beyond
// editing the report: the capture's events, tracker, voice note and
// narration, its analysis, the bundle export and where toasts stand.
// Main thread.
class ReportPort : public ReportEditPort
{
    Q_OBJECT

public:
    using ReportEditPort::ReportEditPort;

    // The capture's events, read from the library when not loaded yet.
    virtual QList<InputEvent> events(const BugCapture &capture) = 0;
    // The capture's events once loaded; empty before.
    virtual QList<InputEvent> loadedEvents(const QUuid &id) const = 0;
    // The name of the tracker of the capture's project; none when it has none.
    virtual std::optional<QString> trackerName(const BugCapture &capture) const = 0;
    virtual bool autoAnalyze() const = 0;
    virtual std::optional<QUuid> runningAnalysis() const = 0;
    virtual ToastPosition toastPosition() const = 0;

    virtual void reanalyze(const QUuid &id) = 0;
    virtual void queueAnalysis(const QUuid &id) = 0;
    virtual void revealRecording(const QUuid &id) = 0;
    // Writes the capture's bundle into folder; the bundle's path.
    virtual QCoro::Task<QString> exportBundle(QUuid id, QString folder) = 0;
    // The capture's own edit, not the report's: annotations.
    virtual void updateCapture(const BugCapture &capture) = 0;

    // The voice note: whether this capture's is being recorded, and its file.
    virtual bool isRecordingVoiceNote(const QUuid &id) const = 0;
    virtual std::optional<QString> voiceNotePath(const BugCapture &capture) const = 0;
    // Starts recording, or stops it when it is recording.
    virtual void toggleVoiceNote(const QUuid &id) = 0;
    // Stops recording and transcribes what was said.
    virtual void finishVoiceNote() = 0;
    virtual void deleteVoiceNote(const QUuid &id) = 0;

    // The narration file around time and the offset into it; none without one.
    virtual std::optional<std::pair<QString, double>> narrationPath(const BugCapture &capture,
                                                                    double time) const = 0;
    virtual bool hasNarration(const BugCapture &capture) const = 0;

signals:
    // The events, the running analysis, the sessions, the projects, the
    // voice note being recorded or the auto-analysis setting changed.
    void contextChanged();
};

} // namespace tollix
