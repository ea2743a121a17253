#include "ui/shell/QuitCoordinator.h"

#include "app/ports/QuitPort.h"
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

QCoro::Task<void> prepareThenFinish(QPointer<QuitPort> port, QPointer<QuitCoordinator> quit,
                                    std::function<void()> finish)
{
    if (!port)
        co_return;
    co_await port->prepareForQuit();
    if (quit)
        finish();
}

} // namespace

QuitCoordinator::QuitCoordinator(QuitPort &port, platform::TimerSource &timers,
                                 std::function<void(int)> exit, QObject *parent)
    : QObject(parent), modalShown(applicationModalShown), closeModals(closeApplicationModals),
      m_port(port), m_timers(timers), m_exit(std::move(exit))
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
    if (m_port.recordingState() == RecordingState::idle && m_port.pendingCaptureCount() < 1) {
        m_port.flushPendingSaves();
        finish();
        return;
    }
    const QSet<QUuid> saving = m_port.savingCaptures();
    QPointer<QuitCoordinator> self(this);
    QPointer<QuitPort> port(&m_port);
    prepareThenFinish(port, self, [self, port, saving] {
        if (!self || !port)
            return;
        // What the bound cut off is said by number, and no record is left
        // claiming to be saving.
        for (const QUuid &id : saving) {
            const std::optional<BugCapture> capture = port->bug(id);
            if (!capture)
                continue;
            const BugStatus::State state = capture->status.state();
            if (state == BugStatus::State::saving) {
                port->setBugStatus(id, BugStatus::failed(QStringLiteral(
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
