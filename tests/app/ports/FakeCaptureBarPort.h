#pragma once

#include "app/ports/CaptureBarPort.h"

#include <QList>

namespace tollix::test {

// The capture bar's buttons, recorded.
class FakeCaptureBarPort final : public CaptureBarPort
{
public:
    // Each microphone picked.
    QList<std::optional<QString>> microphonesPicked;
    int starts = 0;
    int stops = 0;
    int marks = 0;

    void startRecording() override { ++starts; }
    void stopRecording() override { ++stops; }
    void markBug() override { ++marks; }
    void toggleMicrophone(const std::optional<QString> &deviceID) override
    {
        microphonesPicked.append(deviceID);
    }
};

} // namespace tollix::test
