#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>

namespace tollix {

// The issue trackers a project can file into; stored as its
// case name, which is also the key of that tracker's default destination
// in Project::trackerDefaults.
enum class IssueProvider { linear, github, gitlab, jira };

// The stored texts in case order; issueProviderText.decode reads a JSON
// value strictly (throws json::DecodeError), .encode writes one.
inline constexpr EnumText<IssueProvider, 4> issueProviderText{
    std::array<std::pair<IssueProvider, const char16_t *>, 4>{{
        {IssueProvider::linear, u"linear"},
        {IssueProvider::github, u"github"},
        {IssueProvider::gitlab, u"gitlab"},
        {IssueProvider::jira, u"jira"},
    }}};

inline QString toText(IssueProvider provider)
{
    return issueProviderText.text(provider);
}

template<> inline std::optional<IssueProvider> fromText<IssueProvider>(QStringView text)
{
    return issueProviderText.value(text);
}

// The tracker's name as people write it: "GitHub", "GitLab", "Jira",
// "Linear".
inline QString trackerName(IssueProvider provider)
{
    switch (provider) {
    case IssueProvider::linear:
        return QStringLiteral("Linear");
    case IssueProvider::github:
        return QStringLiteral("GitHub");
    case IssueProvider::gitlab:
        return QStringLiteral("GitLab");
    case IssueProvider::jira:
        return QStringLiteral("Jira");
    }
    return {};
}

inline size_t qHash(IssueProvider provider, size_t seed = 0)
{
    return ::qHash(static_cast<int>(provider), seed);
}

} // namespace tollix
