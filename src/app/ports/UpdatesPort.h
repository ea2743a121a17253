#pragma once

#include "input/RecordingState.h"

#include <QObject>

namespace tollix {

// What the updater asks of the model before it restarts or checks: what a
// restart would interrupt, and the user's update settings. Main thread.
class UpdatesPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RecordingState recordingState() const = 0;
    // Captures still being saved.
    virtual qint64 pendingCaptureCount() const = 0;
    virtual bool receiveDevelopmentBuilds() const = 0;
    virtual bool checkForUpdatesAutomatically() const = 0;
};

} // namespace tollix
