#pragma once

#include "input/RecordingState.h"
#include "update/AppUpdater.h"

#include <QtGlobal>

class QWidget;

namespace tollix {

class UpdatesPort;

// Where the updater meets the application: what a restart would cost, and
// the questions and answers it shows the user.
namespace UpdatePrompts {

AppUpdater::Activity activity(RecordingState recordingState, qint64 pendingCaptureCount);

// "Restart" or "Later", asked in a modal box after bringing Tollix to the
// front; true for "Restart".
bool confirmRestart(const AppUpdater::RestartQuestion &question, QWidget *parent = nullptr);

// Lets the updater read the recording and saving before a restart and the
// update settings through the port, ask the user, and tell the answers of
// checks the user asked for. Once the port is gone nothing is interrupted
// and the settings read as their defaults.
void attach(AppUpdater &updater, const UpdatesPort &port);

} // namespace UpdatePrompts

} // namespace tollix
