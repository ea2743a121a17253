#pragma once

#include "app/recording/RecordingEngines.h"
#include "input/EventRing.h"

namespace tollix::test {

// The input log over a real event ring, which the browser bridge's thread
// writes while a test or benchmark reads.
class RingInput final : public InputLog
{
public:
    void start(const InputEventMonitor::Options &, RetentionFloor, FrameRect) override {}
    void stop(bool clearEvents) override
    {
        if (clearEvents)
            ring.clear();
    }
    void clearEvents() override { ring.clear(); }
    bool tapInstalled() const override { return true; }
    void setPaused(bool) override {}
    void recordBugMark(double hostTime) override
    {
        InputEvent mark;
        mark.time = hostTime;
        mark.kind = InputEventKind::bugMark;
        ring.append(mark);
    }
    void append(const InputEvent &event) override { ring.append(event); }
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change) override
    {
        return ring.edit(id, change);
    }
    QList<InputEvent> eventsBetween(double start, double end) const override
    {
        return ring.eventsBetween(start, end);
    }

    EventRing ring;
};

} // namespace tollix::test
