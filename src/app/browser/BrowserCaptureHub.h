#pragma once

#include "app/problems/FixableProblem.h"
#include "input/RecordingState.h"
#include "model/CaptureSource.h"

#include <QUuid>

#include <optional>

namespace tollix {

struct MarkRequest;

// What the browser's part of a recording needs of the rest of the model:
// the running recording, the browser's connection state the model shows,
// the time of the last automatic mark, marking a bug, and the browser
// problem. Main thread.
class BrowserCaptureHub
{
public:
    virtual ~BrowserCaptureHub() = default;

    virtual RecordingState recordingState() const = 0;
    virtual std::optional<QUuid> activeSessionID() const = 0;
    virtual std::optional<CaptureSource> activeSource() const = 0;
    virtual void markBug(const MarkRequest &request) = 0;
    virtual void reportProblem(const FixableProblem &problem) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
