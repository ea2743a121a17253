#include "trackers/oauth/TrackerOAuthApps.h"

#include <QTemporaryDir>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

TEST(TrackerOAuthApps, ReadsTrimmedRegistrationsAndTreatsTheRestAsUnset)
{
    const TrackerOAuthApps apps = TrackerOAuthApps::fromJson(
        R"js({"gitLabClientID":"  gl-id\n","gitHubClientID":42,"linearClientID":"lin-$(id)",)js"
        R"("jiraClientID":"jira-id","unknown":"x"})");
    EXPECT_EQ(apps,
              (TrackerOAuthApps{QStringLiteral("gl-id"), QString(), QStringLiteral("lin-$(id)"),
                                QStringLiteral("jira-id"), QString()}));

    const std::pair<IssueProvider, bool> configured[] = {
        {IssueProvider::gitlab, true},
        {IssueProvider::github, false},
        {IssueProvider::linear, true},
        // A client id alone is not enough for Jira: its token endpoint needs the secret.
        {IssueProvider::jira, false},
    };
    for (const auto &[provider, expected] : configured)
        EXPECT_EQ(apps.isConfigured(provider), expected) << int(provider);

    TrackerOAuthApps jira;
    jira.jiraClientID = QStringLiteral("id");
    jira.jiraClientSecret = QStringLiteral("secret");
    EXPECT_TRUE(jira.isConfigured(IssueProvider::jira));
}

TEST(TrackerOAuthApps, MissingOrBrokenFileMeansNothingIsConfigured)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("oauth-apps.json"));
    EXPECT_EQ(TrackerOAuthApps::read(missing), TrackerOAuthApps());
    EXPECT_EQ(TrackerOAuthApps::fromJson("{ not json"), TrackerOAuthApps());
    EXPECT_EQ(TrackerOAuthApps::fromJson(R"(["gitLabClientID"])"), TrackerOAuthApps());
    for (IssueProvider provider :
         {IssueProvider::linear, IssueProvider::github, IssueProvider::gitlab, IssueProvider::jira})
        EXPECT_FALSE(TrackerOAuthApps().isConfigured(provider));
}

} // namespace
