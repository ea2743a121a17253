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
    virtual bool browserConnected() const = 0;
    virtual void setBrowserConnected(bool connected) = 0;
    // How many of the browser's tabs the bridge is connected to.
    virtual void setCdpTabs(qint64 tabs) = 0;
    // Host seconds of the last mark a browser error made.
    virtual double lastAutoMarkHost() const = 0;
    virtual void setLastAutoMarkHost(double host) = 0;
    virtual void markBug(const MarkRequest &request) = 0;
    virtual void reportProblem(const FixableProblem &problem) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
