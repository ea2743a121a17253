#pragma once

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "ui/trackers/TrackerConnectSheet.h"

namespace tollix::test {

// What of the model a tracker connect sheet reads and changes, as the
// application hands them to it.
inline TrackerConnectSheet::Model trackerSheetModel(AppModel &model)
{
    return {model.library(), model.settings(), model.filing(), model.projectsController(),
            [&model](const QString &text) { return model.filing().redactedFailure(text); }};
}

} // namespace tollix::test
