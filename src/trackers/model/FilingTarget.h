#pragma once

#include "model/IssueProvider.h"
#include "model/TrackerDefault.h"
#include "trackers/model/TrackerContainer.h"
#include "trackers/model/TrackerIssueType.h"

#include <optional>

namespace tollix {

// Where a capture is filed in one tracker: the container and, when a default
// names one, the preselected issue type (a label in Linear).
struct FilingTarget
{
    TrackerContainer container;
    std::optional<TrackerIssueType> issueType;

    bool operator==(const FilingTarget &) const = default;

    // The target of the first given default that names a container, in
    // priority order (the project's before the application's). The issue
    // type comes only from that same default. Nothing when neither names a
    // container.
    static std::optional<FilingTarget> resolve(IssueProvider tracker,
                                               const std::optional<TrackerDefault> &first,
                                               const std::optional<TrackerDefault> &second);
};

} // namespace tollix
