#include "app/library/BugEditsController.h"

#include "app/library/CaptureLibrary.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"

#include <QPointer>

namespace tollix {

BugEditsController::BugEditsController(CaptureLibrary &library, platform::TimerSource &timers,
                                       const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_library(library), m_timers(timers), m_clock(clock)
{
    connect(&m_library, &CaptureLibrary::bugDeleted, this, &BugEditsController::dropPendingSave);
}

std::optional<BugBinding> BugEditsController::bugBinding(const QUuid &id)
{
    if (!m_library.bugInPlace(id))
        return std::nullopt;
    return BugBinding(this, id);
}

BugCapture BugEditsController::bugForBinding(const QUuid &id) const
{
    if (auto stored = m_library.bug(id))
        return *stored;
    BugCapture blank;
    blank.id = QUuid::createUuid();
    blank.sessionID = QUuid::createUuid();
    blank.createdAt = m_clock.now();
    return blank;
}

void BugEditsController::setBugFromBinding(const BugCapture &capture)
{
    if (!m_library.bugInPlace(capture.id))
        return;
    m_library.storeBugInPlace(capture);
    const QUuid id = capture.id;
    if (const auto pending = m_saveTasks.value(id))
        pending->cancel();
    QPointer<BugEditsController> self(this);
    m_saveTasks.insert(id, m_timers.schedule(editSaveDelay, [self, id] {
        if (!self)
            return;
        // The newest state, not the one of the edit that scheduled this.
        if (const auto current = self->m_library.bug(id))
            self->m_library.saveBug(*current);
    }));
}

bool BugEditsController::hasPendingSave(const QUuid &id) const
{
    const auto pending = m_saveTasks.value(id);
    return pending && pending->isPending();
}

void BugEditsController::writePendingSaves()
{
    const QHash<QUuid, std::shared_ptr<platform::ScheduledCall>> deferred =
        std::exchange(m_saveTasks, {});
    for (auto it = deferred.cbegin(); it != deferred.cend(); ++it) {
        // A save that already ran wrote the capture's newest state.
        const bool waiting = it.value()->isPending();
        it.value()->cancel();
        if (const auto current = m_library.bug(it.key()); current && waiting)
            m_library.saveBug(*current);
    }
}

void BugEditsController::dropPendingSave(const QUuid &id)
{
    if (const auto pending = m_saveTasks.take(id))
        pending->cancel();
}

} // namespace tollix
