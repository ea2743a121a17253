#include "support/QuickRecordings.h"

#include "app/recording/ActiveRecording.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/recording/RecordingController.h"
#include "storage/AppSettings.h"

using namespace std::chrono_literals;

namespace tollix::test {

void useQuickRecordings(AppSettings &settings)
{
    settings.setSegmentSeconds(1.0);
    settings.setBufferMinutes(1);
    settings.setPostRollSeconds(1.0);
    settings.setFramesPerSecond(10);
    settings.setMaxDimension(640);
    settings.setAutoAnalyze(false);
    settings.setPlayCaptureSound(false);
}

void stopRecordingAndWait(AppModel &model)
{
    if (model.activeRecording().recordingState() == RecordingState::idle)
        return;
    auto stop = model.recording().stopRecording();
    waitFor([&model] { return model.activeRecording().recordingState() == RecordingState::idle; },
            60s);
}

} // namespace tollix::test
