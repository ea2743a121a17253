#include "ui/shell/QuitCoordinator.h"

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"
#include "model/AppLog.h"
#include "platform/clock/TimerSource.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

namespace tollix {

namespace {

bool applicationModalShown()
{
    return QApplication::activeModalWidget() != nullptr;
}

void closeApplicationModals()
{
    // Closing one may bring up the one under it; a bounded number of turns.
    for (int turn = 0; turn < 16; ++turn) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modal->close();
    }
}

QCoro::Task<void> prepareThenFinish(QPointer<AppModel> model, QPointer<QuitCoordinator> quit,
                                    std::function<void()> finish)
{
    if (!model)
        co_return;
    co_await model->prepareForQuit();
    if (quit)
        finish();
}

} // namespace

QuitCoordinator::QuitCoordinator(AppModel &model, platform::TimerSource &timers,
                                 std::function<void(int)> exit, QObject *parent)
    : QObject(parent), modalShown(applicationModalShown), closeModals(closeApplicationModals),
      m_model(model), m_timers(timers), m_exit(std::move(exit))
{
    if (!m_exit)
        m_exit = [](int status) { QCoreApplication::exit(status); };
}

QuitCoordinator::~QuitCoordinator() = default;

void QuitCoordinator::requestQuit(const QString &why)
{
    if (m_quitting) {
        AppLog::app().notice(QStringLiteral("Quit already under way; %1 asked again"),
                             logPublic(why));
        return;
    }
    m_quitting = true;
    AppLog::app().info(QStringLiteral("Quitting: %1"), logPublic(why));
    // Before anything is written for the last time.
    emit commitOpenEditsRequested();
    emit dismissSheetsRequested();
    if (closeModals)
        closeModals();
    waitForSheets(sheetChecks);
}

void QuitCoordinator::waitForSheets(int attemptsLeft)
{
    if (attemptsLeft < 1 || !modalShown || !modalShown()) {
        terminate();
        return;
    }
    QPointer<QuitCoordinator> self(this);
    m_sheetCheck = m_timers.schedule(sheetCheckInterval, [self, attemptsLeft] {
        if (self)
            self->waitForSheets(attemptsLeft - 1);
    });
}

void QuitCoordinator::terminate()
{
    if (m_model.activeRecording().recordingState() == RecordingState::idle &&
        m_model.marking().pendingCaptureCount() < 1 && !m_model.filing().hasFilingsInFlight()) {
        m_model.flushPendingSaves();
        finish();
        return;
    }
    // The captures whose status says they are being saved.
    QSet<QUuid> saving;
    for (const CaptureSummary &capture : m_model.library().bugs()) {
        if (capture.status.state() == BugStatus::State::saving)
            saving.insert(capture.id);
    }
    QPointer<QuitCoordinator> self(this);
    QPointer<AppModel> model(&m_model);
    prepareThenFinish(model, self, [self, model, saving] {
        if (!self || !model)
            return;
        // What the bound cut off is said by number, and no record is left
        // claiming to be saving.
        CaptureLibrary &library = model->library();
        for (const QUuid &id : saving) {
            const std::optional<CaptureSummary> capture = library.bugSummary(id);
            if (!capture)
                continue;
            const BugStatus::State state = capture->status.state();
            if (state == BugStatus::State::saving) {
                library.setBugStatus(id, BugStatus::failed(QStringLiteral(
                                             "Recording was not saved (app quit during capture)")));
            }
            if (state == BugStatus::State::saving || capture->status.isFailed())
                AppLog::capture().error(QStringLiteral("Quit went ahead without capture #%1"),
                                        capture->number);
        }
        self->finish();
    });
}

void QuitCoordinator::finish()
{
    AppLog::app().info(QStringLiteral("Quit prepared; exiting"));
    m_exit(0);
}

} // namespace tollix
