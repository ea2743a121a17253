#pragma once

#include "app/problems/FixableProblem.h"

#include <QList>
#include <QMap>
#include <QUuid>

#include <optional>

namespace tollix {

class CaptureLibrary;

// What the Bugs window shows for a moment of the library and its selection,
// without widgets.
struct BugsWindowRules
{
    // One banner per stored problem, in the order of their keys (never in
    // the order they were reported).
    static QList<FixableProblem> banners(const QMap<FixableProblem::Key, FixableProblem> &problems);
    // The project whose captures the list shows: the selected one, else the
    // active one (else the first); none without projects.
    static std::optional<QUuid> shownProjectID(const CaptureLibrary &library,
                                               const std::optional<QUuid> &selectedProjectID);
    // The capture the detail column shows: the selected one while it exists.
    static std::optional<QUuid> detailBugID(const CaptureLibrary &library,
                                            const std::optional<QUuid> &selectedBugID);
    // Whether the selected capture may stay selected after the project
    // selection changed: only while it belongs to the shown project. A
    // capture whose session is gone belongs to none.
    static bool keepsSelectedBug(const CaptureLibrary &library,
                                 const std::optional<QUuid> &selectedProjectID,
                                 const std::optional<QUuid> &selectedBugID);
};

} // namespace tollix
