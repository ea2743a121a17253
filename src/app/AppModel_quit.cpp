#include "app/AppModel.h"

#include "app/library/CaptureLibrary.h"

#include "app/analysis/AnalysisController.h"
#include "app/handoff/HandoffController.h"
#include "app/library/BugEditsController.h"
#include "app/library/LibraryHealthController.h"
#include "app/recording/RecordingController.h"
#include "platform/clock/TimerSource.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace tollix {

QCoro::Task<void> AppModel::prepareForQuit()
{
    // Agents started for captures would go on working with nobody to follow them.
    handoff().stopAllFixRuns();
    // A running analysis would be cut off mid-way; cancelled, its capture
    // stays as it is and is analysed again at the next start.
    analysis().stopForQuit();
    QPointer<AppModel> self(this);
    // One limit for the whole quit, the stop included: the stop's own wait
    // for pending captures counts against it.
    const double deadline = hostTime() + quitWaitLimit;
    co_await recording().stopForQuit(deadline);
    if (!self)
        co_return;
    flushPendingSaves();
}

void AppModel::flushPendingSaves()
{
    bugEdits().writePendingSaves();
    // The last chance for what a full disk held back.
    library().retryUnsavedWrites();
}

} // namespace tollix
