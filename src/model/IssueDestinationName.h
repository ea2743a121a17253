#pragma once

#include "model/IssueProvider.h"

#include <QString>

namespace tollix {

// Where a tracker's issues go, as filing texts and project summaries name
// it: "GitHub Issues" and "GitLab Issues" for the two code hosts, the
// tracker's own name for the others.
QString issueDestinationName(IssueProvider provider);

} // namespace tollix
