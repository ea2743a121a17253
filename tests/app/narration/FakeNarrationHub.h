#pragma once

#include "app/narration/NarrationHub.h"
#include "support/FindByID.h"

#include <QList>
#include <QMap>

namespace tollix::test {

// The rest of the model as narration sees it: a recording state and its
// session set by the test, and a record of what narration asked for.
class FakeNarrationHub final : public NarrationHub
{
public:
    RecordingState recordingState() const override { return state; }
    std::optional<Session> activeSession() const override
    {
        return activeSessionID ? session(*activeSessionID) : std::nullopt;
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    void replaceSession(const Session &session) override
    {
        for (Session &kept : sessions)
            if (kept.id == session.id)
                kept = session;
    }
    std::optional<QRectF> recordedFrame() const override { return frame; }
    void appendInputEvent(const InputEvent &event) override { events.append(event); }
    void markBug(const MarkRequest &request) override { marks.append(request); }
    bool isRecordingVoiceNote() const override { return voiceNoteRecording; }
    void dictateInQuickCapture(const std::optional<QString> &deviceUID) override
    {
        quickCaptureDictation.append(deviceUID);
    }
    void setLastError(const QString &message) override { lastError = message; }
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double) override
    {
        problems.insert(problem.key, problem);
        problemToasts += toastAllowed;
    }
    void clearProblem(FixableProblem::Key key) override { problems.remove(key); }

    RecordingState state = RecordingState::recording;
    QList<Session> sessions;
    std::optional<QUuid> activeSessionID;
    std::optional<QRectF> frame;
    bool voiceNoteRecording = false;

    QList<InputEvent> events;
    QList<MarkRequest> marks;
    QList<std::optional<QString>> quickCaptureDictation;
    std::optional<QString> lastError;
    QMap<FixableProblem::Key, FixableProblem> problems;
    int problemToasts = 0;
};

} // namespace tollix::test
