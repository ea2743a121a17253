#pragma once

#include "app/ports/RecordingPort.h"

#include <QList>

namespace tollix::test {

// The recording page's port recording what it is asked to do; the measurer
// hands back figures as they are set when it runs.
class FakeRecordingPort final : public RecordingPort
{
public:
    std::function<StorageFigures()> measure = [] { return StorageFigures{}; };
    int reveals = 0;
    int sourceChoices = 0;
    QList<bool> talkCalls;
    QList<bool> narrationCalls;

    std::function<StorageFigures()> storageMeasurer() const override { return measure; }
    void revealLibrary() override { ++reveals; }
    void chooseSource() override { ++sourceChoices; }
    void setTalkToCapture(bool on) override { talkCalls.append(on); }
    void setSessionNarration(bool on) override { narrationCalls.append(on); }
};

} // namespace tollix::test
