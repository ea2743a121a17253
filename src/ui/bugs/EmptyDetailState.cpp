#include "ui/bugs/EmptyDetailState.h"

#include "app/AppModel.h"
#include "storage/AppSettings.h"
#include "ui/bugs/RecordingToolbarState.h"

namespace tollix {

EmptyDetailState EmptyDetailState::of(const AppModel &model)
{
    EmptyDetailState state;
    const QString hotKey = RecordingToolbarState::hotKeyText(model.settings().hotKey());
    if (model.recordingState() == RecordingState::recording) {
        state.headline = QStringLiteral("Recording. Press ") + hotKey +
                         QStringLiteral(" whenever you see a bug.");
        state.body = QStringLiteral("Tollix keeps the last ") +
                     RecordingToolbarState::bufferLengthText(model.settings().bufferMinutes()) +
                     QStringLiteral(" of ") +
                     RecordingToolbarState::sourceName(model.activeSource()) +
                     QStringLiteral(". Each press saves a bug capture and you just keep testing.");
        state.offersStart = false;
    } else {
        state.headline = QStringLiteral("Start a recording, then mark bugs with ") + hotKey +
                         QStringLiteral(".");
        state.body = QStringLiteral(
            "Select a screen, window or app. Tollix records into a rolling buffer and only keeps "
            "the last few minutes. Nothing leaves your computer until you connect an AI provider.");
    }
    state.error = model.lastError();
    return state;
}

} // namespace tollix
