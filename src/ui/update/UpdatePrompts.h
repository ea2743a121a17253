#pragma once

#include "input/RecordingState.h"
#include "update/AppUpdater.h"

#include <QtGlobal>

class QWidget;

namespace tollix {

class AppModel;

// Where the updater meets the application: what a restart would cost, and
// the questions and answers it shows the user.
namespace UpdatePrompts {

AppUpdater::Activity activity(RecordingState recordingState, qint64 pendingCaptureCount);

// "Restart" or "Later", asked in a modal box after bringing Tollix to the
// front; true for "Restart".
bool confirmRestart(const AppUpdater::RestartQuestion &question, QWidget *parent = nullptr);

// Lets the updater read the model's recording and saving before a restart,
// ask the user, and tell the answers of checks the user asked for.
void attach(AppUpdater &updater, const AppModel &model);

} // namespace UpdatePrompts

} // namespace tollix
