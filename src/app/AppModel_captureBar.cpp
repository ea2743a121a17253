#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "app/MarkupOverlays.h"
#include "app/ProblemsController.h"
#include "app/RecordingEngines.h"
#include "app/SpeechEngines.h"
#include "app/Toasts.h"
#include "app/VoiceNoteController.h"
#include "capture/AudioInputDevices.h"
#include "input/PermissionKind.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "platform/clock/Clock.h"
#include "storage/AppSettings.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <QCoro/QCoroTask>

namespace tollix {

namespace {

QColor accentTint()
{
    return hexColor(u"0A84FF");
}

Toast markupToast(const QString &title, const AppSettings &settings)
{
    return Toasts(settings.toastPosition())
        .notice(title, std::nullopt, QStringLiteral("pencil.tip"), accentTint(), 1.4);
}

} // namespace

void AppModel::toggleMarkup(bool keepOn)
{
    if (m_recordingState != RecordingState::recording) {
        showToast(toasts().refusal(QStringLiteral("Start recording first to use markup tools"),
                                   std::nullopt, QStringLiteral("pencil.tip")));
        return;
    }
    const QString label = wheelToolTitle(m_activeWheelTool);
    if (m_isDrawing) {
        setDrawingActive(false);
        AppLog::capture().info(QStringLiteral("Markup off"));
        showToast(markupToast(label + QStringLiteral(" sketch off"), m_settings));
        return;
    }
    selectWheelTool(m_activeWheelTool);
    setSketchOnce(!keepOn);
    if (!m_isDrawing)
        return;
    AppLog::capture().info(
        QStringLiteral("Markup on with the %1, %2"), logPublic(toText(m_activeWheelTool)),
        logPublic(keepOn ? QStringLiteral("kept on") : QStringLiteral("for one sketch")));
    const QString colour =
        SketchPalette::colors().at(SketchPalette::nearestIndex(m_drawColorHex)).name;
    showToast(markupToast(label + QStringLiteral(" sketch on · ") + colour, m_settings));
}

void AppModel::changeDrawKeepVisible(bool on)
{
    setDrawKeepVisible(on);
    MarkupOverlays *overlay = m_services.markup;
    if (overlay)
        overlay->setPinNewStrokes(on);
    if (on) {
        if (overlay)
            overlay->pinVisibleStrokes();
        return;
    }
    if (overlay)
        overlay->unpinAll();
    if (m_drawClickThrough)
        changeDrawClickThrough(false);
}

void AppModel::changeDrawClickThrough(bool on)
{
    setDrawClickThrough(on);
    MarkupOverlays *overlay = m_services.markup;
    if (on && !m_drawKeepVisible) {
        setDrawKeepVisible(true);
        if (overlay) {
            overlay->setPinNewStrokes(true);
            overlay->pinVisibleStrokes();
        }
    }
    if (overlay)
        overlay->setDrawingPassive(on);
    if (m_services.input)
        m_services.input->setPaused(m_isDrawing && !on);
}

void AppModel::undoDrawing()
{
    if (m_services.markup)
        m_services.markup->undoDrawing();
}

void AppModel::clearDrawings()
{
    if (m_services.markup)
        m_services.markup->clearDrawing();
}

void AppModel::announceMarkup(const QString &title)
{
    showToast(markupToast(title, m_settings));
}

void AppModel::toggleMicrophone(const std::optional<QString> &deviceUID)
{
    // An open quick capture window takes the dictation first.
    if (QuickCaptureState *state =
            m_services.windows ? m_services.windows->openQuickCapture() : nullptr) {
        if (!deviceUID) {
            if (state->isDictating())
                m_voiceNotes->stopDictation(*state);
        } else {
            m_settings.setDictationMicrophoneUID(*deviceUID);
            state->setMicrophoneUID(*deviceUID);
            if (!state->isDictating())
                m_voiceNotes->startDictation(*state);
        }
    }
    if (!deviceUID) {
        if (m_handsFreeActive)
            toggleTalkToCapture(!m_settings.handsFreeCapture());
        return;
    }
    if (!m_handsFreeActive) {
        m_settings.setDictationMicrophoneUID(*deviceUID);
        enableTalkToCapture(this);
        return;
    }
    if (m_settings.dictationMicrophoneUID() == *deviceUID)
        return;
    selectAudioSource(*deviceUID);
    QString name = QStringLiteral("Microphone");
    for (const auto &[id, deviceName] : audioDevices()) {
        if (id == *deviceUID) {
            name = deviceName;
            break;
        }
    }
    showToast(toasts().notice(QStringLiteral("Audio source · ") + name, std::nullopt,
                              QStringLiteral("mic.fill"), accentTint()));
}

QCoro::Task<void> AppModel::enableTalkToCapture(QPointer<AppModel> model)
{
    QCoro::Task<std::optional<QString>> asking = missingAudioPermission();
    const std::optional<QString> missing = co_await std::move(asking);
    if (!model)
        co_return;
    if (missing) {
        model->setHandsFreeActive(false);
        model->fixableProblems().reportProblem(FixableProblem::narrationOff(*missing), false);
        co_return;
    }
    if (model->m_recordingState == RecordingState::recording)
        model->toggleTalkToCapture(true);
}

std::optional<QString> AppModel::talkToCaptureMicrophoneName() const
{
    if (!m_handsFreeActive)
        return std::nullopt;
    return audioSourceName(m_settings.dictationMicrophoneUID(), hostTime());
}

QString AppModel::audioSourceName(const QString &uid, double now) const
{
    if (m_audioNameCache && m_audioNameCache->uid == uid && now - m_audioNameCache->stored < 5.0)
        return m_audioNameCache->name;
    const QList<std::pair<QString, QString>> devices = audioDevices();
    std::optional<QString> name;
    for (const auto &[id, deviceName] : devices) {
        if (id == uid) {
            name = deviceName;
            break;
        }
    }
    if (!name) {
        const QAudioDevice fallback = QMediaDevices::defaultAudioInput();
        name = fallback.isNull() ? QStringLiteral("Microphone") : fallback.description();
    }
    m_audioNameCache = AudioNameCache{uid, *name, now};
    return *name;
}

QList<std::pair<QString, QString>> AppModel::audioDevices() const
{
    if (m_audioDeviceLister)
        return m_audioDeviceLister();
    QList<std::pair<QString, QString>> devices;
    for (const AudioInputDevices::Device &device : AudioInputDevices::list())
        devices.append({device.id, device.name});
    return devices;
}

} // namespace tollix
