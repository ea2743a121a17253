#pragma once

#include "app/markup/MarkupHub.h"

#include <QList>
#include <QPair>

namespace tollix::test {

// The rest of the model as the markup sees it: a recording state, a
// recorder and a recorded area set by the test, and a record of what the
// markup asked for.
class FakeMarkupHub final : public MarkupHub
{
public:
    RecordingState recordingState() const override { return state; }
    std::shared_ptr<RecordingEngine> recorder() const override { return recording; }
    std::optional<QRect> recordedFrame() const override { return frame; }
    bool hasActiveSource() const override { return frame.has_value(); }
    void setInputPaused(bool paused) override { inputPaused = paused; }
    void nameNoteElement(const QPointF &point, const QUuid &noteID) override
    {
        namedNotes.append({point, noteID});
    }
    void beep() override { ++beeps; }

    RecordingState state = RecordingState::idle;
    std::shared_ptr<RecordingEngine> recording;
    std::optional<QRect> frame;
    bool inputPaused = false;
    QList<QPair<QPointF, QUuid>> namedNotes;
    int beeps = 0;
};

} // namespace tollix::test
