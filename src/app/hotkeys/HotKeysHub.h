#pragma once

#include "app/problems/FixableProblem.h"

namespace tollix {

// What the global hot keys need of the rest of the model: what a press
// does (the mark, the tool wheel) and the problem a refused key becomes.
// Main thread.
class HotKeysHub
{
public:
    virtual ~HotKeysHub() = default;

    // The one mark operation, as the capture key asks for it.
    virtual void markBug() = 0;
    virtual bool isToolWheelOpen() const = 0;
    virtual void closeToolWheel() = 0;
    // Opens the markup tool wheel; it needs a running recording.
    virtual void showToolWheel() = 0;
    virtual void reportProblem(const FixableProblem &problem, bool toastAllowed,
                               double duration) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
