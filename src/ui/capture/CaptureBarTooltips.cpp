#include "ui/capture/CaptureBarTooltips.h"
#include "model/SketchPalette.h"

#include "app/markup/MarkupTools.h"

namespace tollix::CaptureBarTooltips {

namespace {

QString leaderText(const QString &leader)
{
    return leader.isEmpty() ? QStringLiteral("Space") : leader;
}

} // namespace

Tooltip stopButtonTooltip(RecordingState state, bool hasSource, const QString &leader,
                          const std::optional<Tooltip> &notSaving)
{
    const QString keys = QStringLiteral("Ctrl+S or ") + leaderText(leader) + QStringLiteral(" S");
    if (notSaving && state == RecordingState::recording)
        return *notSaving;
    switch (state) {
    case RecordingState::idle:
        return {hasSource ? QStringLiteral("Start recording")
                          : QStringLiteral("Choose what to record"),
                keys};
    case RecordingState::starting:
        return {QStringLiteral("Starting recording…"), std::nullopt};
    case RecordingState::recording:
        return {QStringLiteral("Stop recording"), keys};
    case RecordingState::stopping:
        return {QStringLiteral("Stopping recording…"), std::nullopt};
    }
    return {};
}

Tooltip bugButtonTooltip(const QString &captureKeys, const QString &leader, RecordingState state)
{
    const QString keys =
        captureKeys + QStringLiteral(" or ") + leaderText(leader) + QStringLiteral(" N");
    switch (state) {
    case RecordingState::idle:
        return {QStringLiteral("Start recording first to capture a bug"), keys};
    case RecordingState::starting:
        return {QStringLiteral("Wait for recording to start before capturing a bug"), std::nullopt};
    case RecordingState::recording:
        return {QStringLiteral("Capture bug"), keys};
    case RecordingState::stopping:
        return {QStringLiteral("Recording is stopping · Capturing a bug is unavailable"),
                std::nullopt};
    }
    return {};
}

Tooltip audioButtonTooltip(const std::optional<QString> &microphoneName, RecordingState state,
                           const QString &microphoneKeys)
{
    const QString head =
        QStringLiteral("Audio source · ") + microphoneName.value_or(QStringLiteral("No audio"));
    switch (state) {
    case RecordingState::idle:
        return {head + QStringLiteral(" · Start recording first to choose a microphone."),
                std::nullopt};
    case RecordingState::starting:
        return {head + QStringLiteral(" · Recording is starting."), std::nullopt};
    case RecordingState::recording:
        return {head + QStringLiteral(" · Press to choose a microphone."),
                QStringLiteral("Shift+F10 · Start dictation with ") + microphoneKeys};
    case RecordingState::stopping:
        return {head + QStringLiteral(" · Recording is stopping."), std::nullopt};
    }
    return {};
}

Tooltip markupButtonTooltip(const Inputs &in)
{
    const QString hold = QStringLiteral("Hold to choose another · ") + in.toolWheelKeys +
                         QStringLiteral(" / ") + leaderText(in.leaderKey) + QStringLiteral(" T");
    const QString prefix =
        QStringLiteral("(") +
        SketchPalette::colors().at(SketchPalette::nearestIndex(in.colorHex)).name +
        QStringLiteral(") ") + wheelToolTitle(in.tool);
    switch (in.state) {
    case RecordingState::idle:
        return {prefix + QStringLiteral(" unavailable · Start recording first to use markup tools "
                                        "and attach drawings to the capture"),
                std::nullopt};
    case RecordingState::starting:
        return {prefix + QStringLiteral(" unavailable · Recording is starting"), std::nullopt};
    case RecordingState::recording:
        if (in.isDrawing)
            return {QStringLiteral("Press to turn off"), hold};
        return {QStringLiteral("Press to use once"),
                QStringLiteral("Ctrl+click to keep on · ") + hold};
    case RecordingState::stopping:
        return {prefix + QStringLiteral(" unavailable · Recording is stopping"), std::nullopt};
    }
    return {};
}

std::optional<Tooltip> tooltipContent(const QString &id, const Inputs &in)
{
    if (id == QLatin1String("stop"))
        return stopButtonTooltip(in.state, in.hasSource, in.leaderKey, in.notSaving);
    if (id == QLatin1String("markup"))
        return markupButtonTooltip(in);
    if (id == QLatin1String("bug"))
        return bugButtonTooltip(in.captureKeys, in.leaderKey, in.state);
    if (id == QLatin1String("audio"))
        return audioButtonTooltip(in.microphoneName, in.state, in.microphoneKeys);
    return std::nullopt;
}

} // namespace tollix::CaptureBarTooltips
