#include "app/AppModel.h"

#include "app/HotKeyRegistry.h"
#include "app/MarkupOverlays.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

QString stateName(RecordingState state)
{
    switch (state) {
    case RecordingState::idle:
        return QStringLiteral("idle");
    case RecordingState::starting:
        return QStringLiteral("starting");
    case RecordingState::recording:
        return QStringLiteral("recording");
    case RecordingState::stopping:
        return QStringLiteral("stopping");
    }
    return {};
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void AppModel::toggleFreeze(bool freeze)
{
    if (!freeze) {
        setIsFrozen(false);
        if (m_recorder)
            m_recorder->setFrozen(false);
        if (m_services.markup)
            m_services.markup->hideFreeze();
        return;
    }
    if (m_recordingState != RecordingState::recording || !m_recorder) {
        AppLog::capture().error(QStringLiteral("freeze refused: state=%1 recorder=%2"),
                                logPublic(stateName(m_recordingState)),
                                logPublic(boolText(m_recorder != nullptr)));
        beep();
        return;
    }
    std::optional<QRect> frame;
    if (m_activeSource && m_availableContent && m_services.capture)
        frame = m_services.capture->frameRect(*m_availableContent, *m_activeSource);
    if (!frame) {
        AppLog::capture().error(QStringLiteral("freeze refused: no frame rect (activeSource=%1)"),
                                logPublic(boolText(m_activeSource.has_value())));
        beep();
        return;
    }
    m_recorder->setFrozen(true);
    setIsFrozen(true);
    showFreezeSnapshot(this, m_recorder, *frame);
}

QCoro::Task<void> AppModel::showFreezeSnapshot(QPointer<AppModel> model,
                                               std::shared_ptr<RecordingEngine> recorder,
                                               QRect frame)
{
    QFuture<QImage> taking = recorder->snapshot();
    const QImage image = co_await taking;
    if (!model)
        co_return;
    if (image.isNull()) {
        AppLog::capture().error(QStringLiteral("Freeze snapshot failed"));
        model->toggleFreeze(false);
        model->showToast(model->toasts().failure(QStringLiteral("Couldn't freeze the screen"),
                                                 std::nullopt, 2.0));
        co_return;
    }
    AppLog::capture().info(QStringLiteral("Freeze snapshot %1x%2"), image.width(), image.height());
    // The user may have thawed the screen while the picture was taken.
    if (model->m_isFrozen && model->m_services.markup)
        model->m_services.markup->showFreeze(image, frame);
}

void AppModel::setDrawingActive(bool active)
{
    if (active && m_recordingState != RecordingState::recording) {
        beep();
        return;
    }
    configureDrawingOverlay();
    setIsDrawing(active);
    MarkupOverlays *overlay = m_services.markup;
    if (active) {
        if (overlay) {
            overlay->setDrawingPassive(m_drawClickThrough);
            overlay->setPinNewStrokes(m_drawKeepVisible);
        }
        // Drawing on the overlay is not input to the recorded applications;
        // clicking through it is.
        if (m_services.input)
            m_services.input->setPaused(!m_drawClickThrough);
        if (overlay)
            overlay->showDrawing();
        return;
    }
    setDrawClickThrough(false);
    setSketchOnce(false);
    if (overlay) {
        overlay->setDrawingPassive(false);
        overlay->setPinNewStrokes(m_drawKeepVisible);
    }
    if (m_services.input)
        m_services.input->setPaused(false);
    if (overlay)
        overlay->hideDrawing();
}

void AppModel::startFakeRecording()
{
    if (m_recordingState != RecordingState::idle || m_pendingCaptureCount > 0)
        return;
    setLastError(std::nullopt);
    setIsFakeRecording(true);
    setRecordingStartHost(hostTime());
    setRecordedElapsedSeconds(0);
    setBufferedSeconds(0);
    setRecordingState(RecordingState::recording);
    if (m_bufferTimer)
        m_bufferTimer->cancel();
    scheduleBufferTick();

    showToast(toasts().notice(QStringLiteral("Fake recording"),
                              QStringLiteral("The recording UI, without recording anything"),
                              QStringLiteral("circle.dashed"), hexColor(u"8E8E93"), 2.2));
}

void AppModel::stopFakeRecording()
{
    resetRecordingToIdle();
}

} // namespace tollix
