#pragma once

#include "model/BugCapture.h"
#include "model/Session.h"

#include <QUuid>

#include <optional>

namespace tollix {

// What the captures' input events need of the rest of the model: whether a
// capture is still there and the session its folder lies in. Main thread.
class CaptureEventsHub
{
public:
    virtual ~CaptureEventsHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
};

} // namespace tollix
