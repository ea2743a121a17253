#include "ui/bugs/RecordingToolbarState.h"

#include "app/library/CaptureLibrary.h"
#include "app/ports/BugsPort.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "input/KeyLabels.h"
#include "model/TimeFormat.h"
#include "storage/AppSettings.h"

#include <algorithm>

namespace tollix {

QString RecordingToolbarState::hotKeyText(const HotKeyCombo &hotKey)
{
    return KeyLabels::modifierSymbols(hotKey.carbonModifiers) + KeyLabels::keyName(hotKey.keyCode);
}

QString RecordingToolbarState::bufferLengthText(qint64 bufferMinutes)
{
    return TimeFormat::duration(double(bufferMinutes) * 60.0);
}

std::optional<QString> RecordingToolbarState::activeSourceName(const ActiveRecording &recording)
{
    if (const std::optional<CaptureSource> &source = recording.activeSource())
        return RecordingController::displayName(*source);
    return std::nullopt;
}

QString RecordingToolbarState::toolbarSourceLabel(const std::optional<QString> &sourceName)
{
    return sourceName.value_or(QStringLiteral("Recording"));
}

QString RecordingToolbarState::sourceName(const std::optional<QString> &sourceName)
{
    return sourceName.value_or(QStringLiteral("the screen"));
}

qint64 RecordingToolbarState::capturesInProgress(const QList<CaptureSummary> &captures)
{
    return std::count_if(captures.cbegin(), captures.cend(), [](const CaptureSummary &capture) {
        return isInProgress(capture.status);
    });
}

bool RecordingToolbarState::isInProgress(const BugStatus &status)
{
    const BugStatus::State state = status.state();
    return state == BugStatus::State::saving || state == BugStatus::State::queued ||
           state == BugStatus::State::analyzing;
}

RecordingToolbarState RecordingToolbarState::of(const CaptureLibrary &library,
                                                const ActiveRecording &recording,
                                                const AppSettings &settings, const BugsPort &port)
{
    return of(capturesInProgress(library.bugs()), recording, settings, port);
}

RecordingToolbarState RecordingToolbarState::of(qint64 inProgress, const ActiveRecording &recording,
                                                const AppSettings &settings, const BugsPort &port)
{
    RecordingToolbarState state;
    switch (recording.recordingState()) {
    case RecordingState::idle:
        state.leading = Leading::record;
        break;
    case RecordingState::starting:
        state.leading = Leading::starting;
        state.progressText = QStringLiteral("Starting…");
        break;
    case RecordingState::recording:
        state.leading = Leading::recording;
        break;
    case RecordingState::stopping:
        state.leading = Leading::stopping;
        state.progressText = QStringLiteral("Stopping…");
        break;
    }
    const QString hotKey = hotKeyText(settings.hotKey());
    const QString buffer = bufferLengthText(settings.bufferMinutes());
    state.sourceLabel = toolbarSourceLabel(activeSourceName(recording));
    state.bufferReadout = QStringLiteral("buffer ") + TimeFormat::duration(port.bufferedSeconds()) +
                          QStringLiteral(" / ") + buffer;
    state.markTitle = QStringLiteral("Mark Bug  ") + hotKey;
    state.markEnabled = recording.recordingState() == RecordingState::recording;
    state.markHelp = QStringLiteral("Save the last ") + buffer +
                     QStringLiteral(" as a bug capture (") + hotKey +
                     QStringLiteral(" works system-wide)");
    if (inProgress > 0)
        state.inProgressText = QString::number(inProgress) + QStringLiteral(" in progress");
    return state;
}

} // namespace tollix
