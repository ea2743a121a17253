#include "app/AppModel.h"

#include "app/PermissionProbe.h"
#include "app/ProblemsController.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "capture/RecorderError.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace tollix {

namespace {

using PickResult = std::optional<WindowPickController::Target>;

} // namespace

QCoro::Task<void> AppModel::startRecordingByPointing()
{
    if (m_recordingState != RecordingState::idle || m_pendingCaptureCount > 0) {
        showStillFinishingToast();
        co_return;
    }
    if (m_windowPick || m_startListing)
        co_return;
    setLastError(std::nullopt);
    if (m_services.permissions &&
        !m_services.permissions->isGranted(PermissionKind::screenRecording)) {
        setLastError(RecorderError::permissionDenied().description());
        fixableProblems().reportProblem(
            FixableProblem::screenRecordingOff(m_services.permissions->isWaylandWithoutX()), true,
            10);
        co_return;
    }
    if (!m_services.capture)
        co_return;

    QPointer<AppModel> self(this);
    m_windowPick = true;
    auto promise = std::make_shared<QPromise<PickResult>>();
    promise->start();
    QFuture<PickResult> picked = promise->future();
    m_services.capture->pickTarget([promise](const PickResult &target) {
        promise->addResult(target);
        promise->finish();
    });
    const PickResult target = co_await picked;
    if (!self)
        co_return;
    m_windowPick = false;
    if (!target)
        co_return;

    // The lists are read off the main thread; other starts wait for them.
    m_startListing = true;
    auto listing = std::make_shared<ContentListing>();
    auto listed = std::make_shared<QPromise<void>>();
    listed->start();
    QFuture<void> done = listed->future();
    listAvailableContent(this, [listing, listed](const ContentListing &result) {
        *listing = result;
        listed->finish();
    });
    co_await done;
    if (!self)
        co_return;
    m_startListing = false;
    if (!listing->content) {
        setLastError(listing->error);
        co_return;
    }
    if (m_recordingState != RecordingState::idle)
        co_return;
    const AvailableContent &content = *listing->content;

    if (const auto *display = std::get_if<WindowPickController::DisplayTarget>(&*target)) {
        for (const DisplayItem &item : content.displays) {
            if (item.display == display->displayID) {
                startRecording(CaptureSource{item});
                co_return;
            }
        }
        // The display went away meanwhile: nothing to record, nothing to say.
        co_return;
    }
    const auto &window = std::get<WindowPickController::WindowTarget>(*target);
    for (const WindowItem &item : content.windows) {
        if (item.window == window.windowID) {
            startRecording(CaptureSource{item});
            co_return;
        }
    }
    setLastError(QStringLiteral("That window can’t be captured (it may have just closed)."));
    showToast(toasts().refusal(QStringLiteral("Window not capturable"), std::nullopt,
                               QStringLiteral("exclamationmark.triangle")));
}

} // namespace tollix
