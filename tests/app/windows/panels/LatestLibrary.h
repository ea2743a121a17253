#pragma once

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"

#include <QDateTime>

namespace tollix::test {

// The library in memory over a temporary folder, for the Latest inbox's
// rules: captures of one session, added as the model adds them.
struct LatestLibrary
{
    // A capture in the session, taken number x 10 s after start.
    BugCapture addCapture(qint64 number, const BugStatus &status,
                          const QDateTime &start = QDateTime(QDate(2026, 1, 1), QTime(9, 0)))
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = sessionID;
        capture.number = number;
        capture.createdAt = start.addSecs(number * 10);
        capture.status = status;
        QList<BugCapture> bugs = captures.bugs();
        bugs.append(capture);
        captures.setBugs(bugs);
        return capture;
    }

    TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    ManualTimers timers;
    ManualClock clock;
    CaptureLibrary captures{store, settings, problems, timers, clock};
    QUuid sessionID = QUuid::createUuid();
};

} // namespace tollix::test
