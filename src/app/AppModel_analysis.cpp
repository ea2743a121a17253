#include "app/AppModel.h"

namespace tollix {

void AppModel::setBugStatus(const QUuid &id, const BugStatus &status)
{
    auto capture = bug(id);
    if (!capture)
        return;
    capture->status = status;
    if (status.isFailed() && capture->analysis) {
        capture->analysis->error = status.message();
        capture->analysis->finishedAt = now();
    }
    updateBug(*capture);
}

} // namespace tollix
