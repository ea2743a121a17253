#include "ui/update/UpdatePrompts.h"

#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"
#include "ui/kit/KitAlertDialog.h"

#include <QPointer>

namespace tollix::UpdatePrompts {

AppUpdater::Activity activity(RecordingState recordingState, qint64 pendingCaptureCount)
{
    if (recordingState == RecordingState::recording)
        return AppUpdater::Activity::recording;
    if (recordingState != RecordingState::idle || pendingCaptureCount >= 1)
        return AppUpdater::Activity::saving;
    return AppUpdater::Activity::none;
}

std::unique_ptr<KitAlertDialog> restartQuestion(const AppUpdater::RestartQuestion &question,
                                                QWidget *parent)
{
    auto box = std::make_unique<KitAlertDialog>(parent);
    box->setSymbol(QStringLiteral("arrow.down.circle"), KitAlertDialog::questionTint());
    box->setText(question.message);
    box->setInformativeText(question.informativeText);
    box->addButton(question.cancelTitle, KitAlertDialog::Answer::cancel);
    box->addButton(question.confirmTitle, KitAlertDialog::Answer::confirm);
    return box;
}

std::unique_ptr<KitAlertDialog> checkAnswer(const QString &message)
{
    auto box = std::make_unique<KitAlertDialog>();
    // The answer may be good news ("the newest version") or a failure: the
    // update's own symbol suits both.
    box->setSymbol(QStringLiteral("arrow.down.circle"), KitAlertDialog::questionTint());
    box->setText(message);
    box->addButton(QStringLiteral("OK"), KitAlertDialog::Answer::confirm);
    return box;
}

bool confirmRestart(const AppUpdater::RestartQuestion &question, QWidget *parent)
{
    const std::unique_ptr<KitAlertDialog> box = restartQuestion(question, parent);
    box->show();
    box->raise();
    box->activateWindow();
    return box->exec() == QDialog::Accepted;
}

void attach(AppUpdater &updater, const ActiveRecording &recording, const MarkingController &marking,
            const AppSettings &settings)
{
    QPointer<const ActiveRecording> guardedRecording(&recording);
    QPointer<const MarkingController> guardedMarking(&marking);
    QPointer<const AppSettings> guardedSettings(&settings);
    updater.setActivityProbe([guardedRecording, guardedMarking] {
        return guardedRecording && guardedMarking ? activity(guardedRecording->recordingState(),
                                                             guardedMarking->pendingCaptureCount())
                                                  : AppUpdater::Activity::none;
    });
    updater.setDevelopmentBuilds([guardedSettings] {
        return guardedSettings && guardedSettings->receiveDevelopmentBuilds();
    });
    updater.setAutomaticChecks([guardedSettings] {
        return !guardedSettings || guardedSettings->checkForUpdatesAutomatically();
    });
    updater.setRestartConfirmation(
        [](const AppUpdater::RestartQuestion &question) { return confirmRestart(question); });
    QObject::connect(&updater, &AppUpdater::checkAnswered, &updater, [](const QString &message) {
        // Failure texts carry what a server said: the dialog shows them as
        // plain text.
        checkAnswer(message)->exec();
    });
}

} // namespace tollix::UpdatePrompts
