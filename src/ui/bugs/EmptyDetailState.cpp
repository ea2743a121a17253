#include "ui/bugs/EmptyDetailState.h"

#include "app/ports/BugsPort.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"
#include "ui/bugs/RecordingToolbarState.h"

namespace tollix {

EmptyDetailState EmptyDetailState::of(const ActiveRecording &recording, const AppSettings &settings,
                                      const BugsPort &port)
{
    EmptyDetailState state;
    const QString hotKey = RecordingToolbarState::hotKeyText(settings.hotKey());
    if (recording.recordingState() == RecordingState::recording) {
        state.headline = QStringLiteral("Recording. Press ") + hotKey +
                         QStringLiteral(" whenever you see a bug.");
        state.body =
            QStringLiteral("Tollix keeps the last ") +
            RecordingToolbarState::bufferLengthText(settings.bufferMinutes()) +
            QStringLiteral(" of ") +
            RecordingToolbarState::sourceName(RecordingToolbarState::activeSourceName(recording)) +
            QStringLiteral(". Each press saves a bug capture and you just keep testing.");
        state.offersStart = false;
    } else {
        state.headline = QStringLiteral("Start a recording, then mark bugs with ") + hotKey +
                         QStringLiteral(".");
        state.body = QStringLiteral(
            "Select a screen, window or app. Tollix records into a rolling buffer and only keeps "
            "the last few minutes. Nothing leaves your computer until you connect an AI provider.");
    }
    state.error = port.lastError();
    return state;
}

} // namespace tollix
