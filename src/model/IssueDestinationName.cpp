#include "model/IssueDestinationName.h"

namespace tollix {

QString issueDestinationName(IssueProvider provider)
{
    switch (provider) {
    case IssueProvider::github:
        return QStringLiteral("GitHub Issues");
    case IssueProvider::gitlab:
        return QStringLiteral("GitLab Issues");
    case IssueProvider::linear:
    case IssueProvider::jira:
        return trackerName(provider);
    }
    return trackerName(provider);
}

} // namespace tollix
