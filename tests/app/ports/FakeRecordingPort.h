#pragma once

#include "app/ports/RecordingPort.h"

namespace tollix::test {

// The recording page's port over plain fields; the measurer hands back
// figures as they are set when it runs.
class FakeRecordingPort final : public RecordingPort
{
public:
    RecordingState state = RecordingState::idle;
    QString source;
    QString projectSource;
    std::function<StorageFigures()> measure = [] { return StorageFigures{}; };
    int reveals = 0;
    int sourceChoices = 0;
    QList<bool> talkCalls;
    QList<bool> narrationCalls;

    RecordingState recordingState() const override { return state; }
    QString sourceName() const override { return source; }
    QString projectSourceDescription() const override { return projectSource; }
    std::function<StorageFigures()> storageMeasurer() const override { return measure; }
    void revealLibrary() override { ++reveals; }
    void chooseSource() override { ++sourceChoices; }
    void setTalkToCapture(bool on) override { talkCalls.append(on); }
    void setSessionNarration(bool on) override { narrationCalls.append(on); }
};

} // namespace tollix::test
