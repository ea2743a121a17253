#pragma once

#include "app/marking/MarkingHub.h"
#include "model/EnvironmentInfo.h"
#include "support/FindByID.h"

#include <QHash>
#include <QList>

namespace tollix::test {

// The rest of the model as marking sees it: a recording, captures and
// projects set by the test, and a record of what marking asked for.
class FakeMarkingHub final : public MarkingHub
{
public:
    RecordingState recordingState() const override { return state; }
    bool isFakeRecording() const override { return fakeRecording; }
    std::optional<Session> activeSession() const override
    {
        return activeSessionID ? session(*activeSessionID) : std::nullopt;
    }
    std::optional<CaptureSource> activeSource() const override { return source; }
    std::shared_ptr<RecordingEngine> recorder() const override { return engine; }
    void addPageEntries(EnvironmentInfo &) const override {}
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    std::optional<QUuid> activeProjectID() const override
    {
        return project ? std::optional<QUuid>(project->id) : std::nullopt;
    }
    std::optional<Project> activeProject() const override { return project; }
    void addBug(const BugCapture &capture) override { captures.append(capture); }
    void replaceBug(const BugCapture &capture) override
    {
        for (BugCapture &kept : captures)
            if (kept.id == capture.id)
                kept = capture;
    }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        for (BugCapture &kept : captures)
            if (kept.id == id)
                kept.status = status;
    }
    void settleSavedCapture(const BugCapture &capture) override
    {
        settled.append(capture.id);
        replaceBug(capture);
    }
    void cacheEvents(const QUuid &id, const QList<InputEvent> &events) override
    {
        eventCache.insert(id, events);
    }
    void releaseEvents(const QUuid &id) override { eventCache.remove(id); }
    void pulseCaptureJustTaken() override { ++pulses; }
    void unfreeze() override { frozen = false; }
    bool isDrawing() const override { return drawing; }
    void setDrawingActive(bool active) override { drawing = active; }
    void setSketchOnce(bool once) override { sketchOnce = once; }
    void dequeueAnalysis(const QUuid &id) override { dequeued.append(id); }
    void reanalyze(const QUuid &id) override { reanalyzed.append(id); }
    void reanalyzeAfterRun(const QUuid &id) override { reanalyzedAfterRun.append(id); }
    QStringList installedAgentIDs() override { return agents; }
    bool handsFreeActive() const override { return handsFree; }
    void startDictation(DictationTarget &) override { ++dictationStarts; }
    void stopDictation(DictationTarget &) override { ++dictationStops; }

    RecordingState state = RecordingState::recording;
    bool fakeRecording = false;
    std::optional<QUuid> activeSessionID;
    std::optional<CaptureSource> source;
    std::shared_ptr<RecordingEngine> engine;
    QList<Session> sessions;
    QList<BugCapture> captures;
    std::optional<Project> project;
    bool frozen = false;
    bool drawing = false;
    bool sketchOnce = false;
    QStringList agents;
    bool handsFree = false;

    QList<QUuid> settled;
    QHash<QUuid, QList<InputEvent>> eventCache;
    int pulses = 0;
    QList<QUuid> dequeued;
    QList<QUuid> reanalyzed;
    QList<QUuid> reanalyzedAfterRun;
    int dictationStarts = 0;
    int dictationStops = 0;
};

} // namespace tollix::test
