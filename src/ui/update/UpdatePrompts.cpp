#include "ui/update/UpdatePrompts.h"

#include "app/ports/UpdatesPort.h"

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

void attach(AppUpdater &updater, const UpdatesPort &port)
{
    QPointer<const UpdatesPort> guarded(&port);
    updater.setActivityProbe([guarded] {
        return guarded ? activity(guarded->recordingState(), guarded->pendingCaptureCount())
                       : AppUpdater::Activity::none;
    });
    updater.setDevelopmentBuilds(
        [guarded] { return guarded && guarded->receiveDevelopmentBuilds(); });
    updater.setAutomaticChecks(
        [guarded] { return !guarded || guarded->checkForUpdatesAutomatically(); });
    updater.setRestartConfirmation(
        [](const AppUpdater::RestartQuestion &question) { return confirmRestart(question); });
    QObject::connect(&updater, &AppUpdater::checkAnswered, &updater, [](const QString &message) {
        // Failure texts carry what a server said: the dialog shows them as
        // plain text.
        checkAnswer(message)->exec();
    });
}

} // namespace tollix::UpdatePrompts
