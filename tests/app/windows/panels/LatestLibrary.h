#pragma once

#include "support/LibraryAlone.h"

#include <QDateTime>

namespace tollix::test {

// The library in memory over a temporary folder, for the Latest inbox's
// rules: captures of one session, added as the model adds them.
struct LatestLibrary : LibraryAlone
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
        QList<CaptureSummary> bugs = library.bugs();
        bugs.append(CaptureSummary(capture));
        library.setBugs(bugs);
        return capture;
    }

    QUuid sessionID = QUuid::createUuid();
};

} // namespace tollix::test
