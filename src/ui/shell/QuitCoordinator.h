#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tollix {

class AppModel;
namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// The one way Tollix ends, whoever asks (the menu, a termination signal,
// the session manager): the windows commit what they hold, modal dialogs
// are closed (at most 40 checks 0.05 s apart), then a running recording is
// stopped and the captures being saved and the issues being filed are
// waited for, within the model's bound, and only then does the process
// exit. It drives the model's own quit. Main thread.
class QuitCoordinator final : public QObject
{
    Q_OBJECT

public:
    static constexpr int sheetChecks = 40;
    static constexpr double sheetCheckInterval = 0.05;

    // exit ends the event loop with a status; the default is
    // QCoreApplication::exit.
    QuitCoordinator(AppModel &model, platform::TimerSource &timers,
                    std::function<void(int)> exit = nullptr, QObject *parent = nullptr);
    ~QuitCoordinator() override;

    // Starts quitting; a request while one runs is only logged.
    void requestQuit(const QString &why);
    bool isQuitting() const { return m_quitting; }

    // Whether a modal dialog still shows; the default asks QApplication.
    std::function<bool()> modalShown;
    // Closes the modal dialogs; the default closes QApplication's.
    std::function<void()> closeModals;

signals:
    // Windows holding typed text the library does not have yet (a note)
    // put it into the library now, as they would when closed.
    void commitOpenEditsRequested();
    // Open sheets and dialogs should end now.
    void dismissSheetsRequested();

private:
    void waitForSheets(int attemptsLeft);
    void terminate();
    void finish();

    AppModel &m_model;
    platform::TimerSource &m_timers;
    std::function<void(int)> m_exit;
    bool m_quitting = false;
    std::shared_ptr<platform::ScheduledCall> m_sheetCheck;
};

} // namespace tollix
