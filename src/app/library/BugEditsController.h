#pragma once

#include "app/library/BugBinding.h"
#include "model/BugCapture.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// The editors' writes of a capture (the report fields, notes, titles): each
// edit is stored at once and written after a pause in typing, and whatever
// still waits is written at quit. Main thread.
class BugEditsController : public QObject
{
    Q_OBJECT

public:
    // How long a burst of edits may pause before the capture is written.
    static constexpr double editSaveDelay = 0.6;

    // A capture the library deletes takes its waiting save along.
    BugEditsController(CaptureLibrary &library, platform::TimerSource &timers,
                       const platform::Clock &clock, QObject *parent = nullptr);

    // Nothing when no capture has that id.
    std::optional<BugBinding> bugBinding(const QUuid &id);
    // The capture as it is now; a blank placeholder once it is gone.
    BugCapture bugForBinding(const QUuid &id) const;
    // Stores the edit and writes the capture editSaveDelay after the last
    // edit; nothing for a capture that is gone.
    void setBugFromBinding(const BugCapture &capture);
    bool hasPendingSave(const QUuid &id) const;
    // Writes at once every capture whose save is still waiting; a capture
    // deleted meanwhile is not written back.
    void writePendingSaves();
    // A deleted capture's waiting save goes with it.
    void dropPendingSave(const QUuid &id);

private:
    CaptureLibrary &m_library;
    platform::TimerSource &m_timers;
    const platform::Clock &m_clock;
    QHash<QUuid, std::shared_ptr<platform::ScheduledCall>> m_saveTasks;
};

} // namespace tollix
