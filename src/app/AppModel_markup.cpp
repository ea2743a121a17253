#include "app/AppModel.h"

#include "app/HotKeyRegistry.h"
#include "app/MarkupOverlays.h"
#include "app/RecordingController.h"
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
    const std::shared_ptr<RecordingEngine> recorder = m_recording->recorder();
    if (!freeze) {
        setIsFrozen(false);
        if (recorder)
            recorder->setFrozen(false);
        if (m_services.markup)
            m_services.markup->hideFreeze();
        return;
    }
    if (m_recordingState != RecordingState::recording || !recorder) {
        AppLog::capture().error(QStringLiteral("freeze refused: state=%1 recorder=%2"),
                                logPublic(stateName(m_recordingState)),
                                logPublic(boolText(recorder != nullptr)));
        beep();
        return;
    }
    std::optional<QRect> frame;
    const std::optional<AvailableContent> &content = m_recording->availableContent();
    if (m_activeSource && content && m_services.capture)
        frame = m_services.capture->frameRect(*content, *m_activeSource);
    if (!frame) {
        AppLog::capture().error(QStringLiteral("freeze refused: no frame rect (activeSource=%1)"),
                                logPublic(boolText(m_activeSource.has_value())));
        beep();
        return;
    }
    recorder->setFrozen(true);
    setIsFrozen(true);
    showFreezeSnapshot(this, recorder, *frame);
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

} // namespace tollix
