#pragma once

#include "input/RecordingState.h"
#include "model/BugCapture.h"
#include "model/CaptureSource.h"
#include "model/InputEvent.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class DictationTarget;
class RecordingEngine;
struct EnvironmentInfo;

// What marking and the quick capture window need of the rest of the model:
// the running recording and its recorder, the captures and their saving,
// the markup tools a mark puts away or the window toggles, the analysis
// queue a commit changes, and the agents, talk to capture and dictation the
// window offers. Main thread.
class MarkingHub
{
public:
    virtual ~MarkingHub() = default;

    // --- The recording
    virtual RecordingState recordingState() const = 0;
    // The recording's interface runs without capturing anything.
    virtual bool isFakeRecording() const = 0;
    // The running recording's session; none while nothing records.
    virtual std::optional<Session> activeSession() const = 0;
    virtual std::optional<CaptureSource> activeSource() const = 0;
    // The running recording's engine; null while nothing records.
    virtual std::shared_ptr<RecordingEngine> recorder() const = 0;
    // The browser's pages seen during the recording, added to a capture's
    // environment.
    virtual void addPageEntries(EnvironmentInfo &environment) const = 0;

    // --- The library
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual QList<BugCapture> bugs() const = 0;
    virtual std::optional<QUuid> activeProjectID() const = 0;
    // The active project when it exists.
    virtual std::optional<Project> activeProject() const = 0;
    // Adds a new capture to the library and writes its bug.json; a failed
    // write is reported to the user.
    virtual void addBug(const BugCapture &capture) = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // Sets the status; a failure is also recorded in the analysis record.
    virtual void setBugStatus(const QUuid &id, const BugStatus &status) = 0;
    // A capture whose clip is saved: saved for later or queued, and queued
    // for analysis when that runs by itself.
    virtual void settleSavedCapture(const BugCapture &capture) = 0;
    // Holds the capture's input events for the views, or lets them go.
    virtual void cacheEvents(const QUuid &id, const QList<InputEvent> &events) = 0;
    virtual void releaseEvents(const QUuid &id) = 0;
    // Shows the mark in the tray for a moment.
    virtual void pulseCaptureJustTaken() = 0;

    // --- The markup tools
    // Lets a frozen picture move again; nothing when none is frozen.
    virtual void unfreeze() = 0;
    virtual bool isDrawing() const = 0;
    // Turns the drawing overlay on (it says itself when there is no
    // recording) or off.
    virtual void setDrawingActive(bool active) = 0;
    // The overlay turns itself off after the first sketch.
    virtual void setSketchOnce(bool once) = 0;

    // --- The analysis queue
    virtual void dequeueAnalysis(const QUuid &id) = 0;
    virtual void reanalyze(const QUuid &id) = 0;
    // Analyses again once the running analysis ends.
    virtual void reanalyzeAfterRun(const QUuid &id) = 0;

    // --- Agents, talk to capture and dictation
    // The agents the last scan found installed; a stale scan starts again.
    virtual QStringList installedAgentIDs() = 0;
    // Talk to capture listens during the running narration.
    virtual bool handsFreeActive() const = 0;
    virtual void startDictation(DictationTarget &target) = 0;
    virtual void stopDictation(DictationTarget &target) = 0;
};

} // namespace tollix
