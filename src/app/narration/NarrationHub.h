#pragma once

#include "app/marking/MarkRequest.h"
#include "app/problems/FixableProblem.h"
#include "input/RecordingState.h"
#include "model/InputEvent.h"
#include "model/Session.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What narration and talk to capture need of the rest of the model: the
// recording and its session, the event timeline, marking what was said, the
// voice recorder's claim on the microphone, and the errors and problems the
// user is told about. Main thread.
class NarrationHub
{
public:
    virtual ~NarrationHub() = default;

    virtual RecordingState recordingState() const = 0;
    // The running recording's session; none while nothing records.
    virtual std::optional<Session> activeSession() const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // Replaces the session with the same id and writes its session.json; a
    // failed write leaves it in memory for the session's next write.
    virtual void replaceSession(const Session &session) = 0;
    // The recorded area in root-window coordinates, or none.
    virtual std::optional<QRectF> recordedFrame() const = 0;
    // Puts the event on the recording's input timeline.
    virtual void appendInputEvent(const InputEvent &event) = 0;
    // The one mark operation, here for what was said.
    virtual void markBug(const MarkRequest &request) = 0;
    // A voice note or dictation has the microphone.
    virtual bool isRecordingVoiceNote() const = 0;
    // With a device, an open quick capture window dictates from it; without
    // one, its dictation stops. Nothing while no such window is open.
    virtual void dictateInQuickCapture(const std::optional<QString> &deviceUID) = 0;
    // The recording's last error, shown to the user.
    virtual void setLastError(const QString &message) = 0;
    virtual void reportProblem(const FixableProblem &problem, bool toastAllowed,
                               double duration) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
