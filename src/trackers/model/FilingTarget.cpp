#include "trackers/model/FilingTarget.h"

namespace tollix {

namespace {

std::optional<TrackerIssueType> issueTypeOf(IssueProvider tracker,
                                            const TrackerDefault &destination)
{
    if (!destination.issueTypeID || destination.issueTypeID->isEmpty())
        return std::nullopt;
    TrackerIssueType type;
    type.id = *destination.issueTypeID;
    type.name = destination.issueTypeName.value_or(*destination.issueTypeID);
    type.kind = tracker == IssueProvider::linear ? TrackerIssueType::Kind::label
                                                 : TrackerIssueType::Kind::issueType;
    return type;
}

} // namespace

std::optional<FilingTarget> FilingTarget::resolve(IssueProvider tracker,
                                                  const std::optional<TrackerDefault> &first,
                                                  const std::optional<TrackerDefault> &second)
{
    for (const std::optional<TrackerDefault> &destination : {first, second}) {
        if (!destination || destination->containerID.isEmpty())
            continue;
        FilingTarget target;
        target.container = {destination->containerID, destination->containerKey,
                            destination->containerName, std::nullopt};
        target.issueType = issueTypeOf(tracker, *destination);
        return target;
    }
    return std::nullopt;
}

} // namespace tollix
