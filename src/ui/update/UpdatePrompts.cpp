#include "ui/update/UpdatePrompts.h"

#include "app/UpdatesPort.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tollix::UpdatePrompts {

AppUpdater::Activity activity(RecordingState recordingState, qint64 pendingCaptureCount)
{
    if (recordingState == RecordingState::recording)
        return AppUpdater::Activity::recording;
    if (recordingState != RecordingState::idle || pendingCaptureCount >= 1)
        return AppUpdater::Activity::saving;
    return AppUpdater::Activity::none;
}

bool confirmRestart(const AppUpdater::RestartQuestion &question, QWidget *parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(question.message);
    box.setInformativeText(question.informativeText);
    QPushButton *restart = box.addButton(question.confirmTitle, QMessageBox::AcceptRole);
    QPushButton *later = box.addButton(question.cancelTitle, QMessageBox::RejectRole);
    box.setDefaultButton(restart);
    box.setEscapeButton(later);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return box.clickedButton() == restart;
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
        // Failure texts carry what a server said: never read as markup.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tollix"), message);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}

} // namespace tollix::UpdatePrompts
