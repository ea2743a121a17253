// Captures that the analysis found to repeat one another form groups that
// share their filed issues.

#include "model/CaptureSummary.h"
#include "model/JsonCoding.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tollix {

namespace {

// The capture id a report's duplicate reference names, when it is a UUID
// other than the capture's own.
std::optional<QUuid> duplicateTarget(const CaptureSummary &capture)
{
    if (!capture.report)
        return std::nullopt;
    const QString text = capture.report->duplicateOf;
    if (text.size() != 36)
        return std::nullopt;
    const QUuid target = QUuid::fromString(text);
    if (target.isNull() || target == capture.id)
        return std::nullopt;
    return target;
}

bool groupOrder(const CaptureSummary &a, const CaptureSummary &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    if (a.number != b.number)
        return a.number < b.number;
    return json::uuidText(a.id) < json::uuidText(b.id);
}

} // namespace

QList<CaptureSummary> CaptureSummary::duplicateGroup(const QUuid &id,
                                                     const QList<CaptureSummary> &captures)
{
    QHash<QUuid, QUuid> links;
    for (const CaptureSummary &candidate : captures) {
        if (const std::optional<QUuid> target = duplicateTarget(candidate))
            links.insert(candidate.id, *target);
    }

    QSet<QUuid> group{id};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto link = links.cbegin(); link != links.cend(); ++link) {
            const bool hasFrom = group.contains(link.key());
            const bool hasTo = group.contains(link.value());
            if (hasFrom != hasTo) {
                group.insert(link.key());
                group.insert(link.value());
                grew = true;
            }
        }
    }

    QList<CaptureSummary> members;
    for (const CaptureSummary &candidate : captures) {
        if (candidate.id != id && group.contains(candidate.id))
            members.append(candidate);
    }
    return members;
}

std::optional<std::pair<IssueLink, CaptureSummary>>
CaptureSummary::duplicateIssueLink(const QUuid &id, const QList<CaptureSummary> &captures,
                                   const QString &tracker)
{
    QList<CaptureSummary> group = duplicateGroup(id, captures);
    std::stable_sort(group.begin(), group.end(), groupOrder);
    for (const CaptureSummary &member : group) {
        for (const IssueLink &link : member.issues) {
            if (link.tracker == tracker)
                return std::make_pair(link, member);
        }
    }
    return std::nullopt;
}

} // namespace tollix
