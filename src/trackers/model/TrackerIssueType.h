#pragma once

#include "model/EnumText.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// One value the user can choose for a new issue: an issue type, a label, a
// priority or a workflow state, told apart by kind. Identity is id.
struct TrackerIssueType
{
    // Which attribute of an issue the value sets; stored as its case name.
    enum class Kind { issueType, label, priority, state };

    QString id;
    QString name;
    Kind kind = Kind::issueType;
    std::optional<QUrl> iconURL;
    // A hex colour, when the tracker has one.
    std::optional<QString> color;

    bool operator==(const TrackerIssueType &) const = default;
};

inline constexpr EnumText<TrackerIssueType::Kind, 4> trackerIssueTypeKindText{
    std::array<std::pair<TrackerIssueType::Kind, const char16_t *>, 4>{{
        {TrackerIssueType::Kind::issueType, u"issueType"},
        {TrackerIssueType::Kind::label, u"label"},
        {TrackerIssueType::Kind::priority, u"priority"},
        {TrackerIssueType::Kind::state, u"state"},
    }}};

inline QString toText(TrackerIssueType::Kind kind)
{
    return trackerIssueTypeKindText.text(kind);
}

template<>
inline std::optional<TrackerIssueType::Kind> fromText<TrackerIssueType::Kind>(QStringView text)
{
    return trackerIssueTypeKindText.value(text);
}

size_t qHash(const TrackerIssueType &type, size_t seed = 0);

} // namespace tollix
