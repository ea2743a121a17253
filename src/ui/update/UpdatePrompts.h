#pragma once

#include "input/RecordingState.h"
#include "update/AppUpdater.h"

#include <QtGlobal>

#include <memory>

class QWidget;

namespace tollix {

class ActiveRecording;
class AppSettings;
class KitAlertDialog;
class MarkingController;

// Where the updater meets the application: what a restart would cost, and
// the questions and answers it shows the user.
namespace UpdatePrompts {

AppUpdater::Activity activity(RecordingState recordingState, qint64 pendingCaptureCount);

// The question before a restart: the confirming answer restarts, the
// cancelling one waits ("Restart" and "Later" unless the question says).
std::unique_ptr<KitAlertDialog> restartQuestion(const AppUpdater::RestartQuestion &question,
                                                QWidget *parent = nullptr);
// The answer to a check the user asked for, with an OK.
std::unique_ptr<KitAlertDialog> checkAnswer(const QString &message);

// The restart question, asked in a modal dialog after bringing Tollix to the
// front; true for the confirming answer.
bool confirmRestart(const AppUpdater::RestartQuestion &question, QWidget *parent = nullptr);

// Lets the updater read the recording and the captures being saved before
// a restart and the update settings, ask the user, and tell the answers of
// checks the user asked for. Once the model's objects are gone nothing is
// interrupted and the settings read as their defaults.
void attach(AppUpdater &updater, const ActiveRecording &recording, const MarkingController &marking,
            const AppSettings &settings);

} // namespace UpdatePrompts

} // namespace tollix
