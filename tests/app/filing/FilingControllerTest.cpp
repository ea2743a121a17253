// Filing on its own, over a small stand-in for the rest of the model whose
// GitHub filings wait for the test: which tracker a capture goes to, one
// filing shared by every caller, and repeats of one problem ending in one
// issue.

#include "app/filing/FilingController.h"
#include "filing/FakeFilingHub.h"
#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "support/FilingFollower.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"
#include "trackers/github/IssueTrackerError.h"

#include <gtest/gtest.h>

using namespace tollix;
using test::follow;
using Key = FixableProblem::Key;

namespace {

class FilingControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeychainStore::setSecretStore(secrets);
        project = test::makeProject(QStringLiteral("Shop"), clock.now());
        session = test::writeSession(store, QStringLiteral("S"), clock.now(), project.id);
        hub.projectList = {project};
        hub.sessions = {session};
    }
    void TearDown() override { KeychainStore::setSecretStore(nullptr); }

    void connectGitHub(const QString &token = QStringLiteral("ghp_token"))
    {
        KeychainStore::save(token, KeychainStore::Key::githubToken);
    }

    BugCapture reported(qint64 number, std::optional<QUuid> repeats = std::nullopt)
    {
        BugCapture capture = test::makeCapture(session, number, BugStatus::analyzed());
        BugReport report;
        report.title = QStringLiteral("Coupon ignored");
        if (repeats)
            report.duplicateOf = json::uuidText(*repeats);
        capture.report = report;
        hub.captures.append(capture);
        return capture;
    }

    static IssueLink gitHubIssue(int number)
    {
        return IssueLink::create(
            QStringLiteral("github"), QStringLiteral("#%1").arg(number),
            QUrl(QStringLiteral("https://github.com/shop/web/issues/%1").arg(number)));
    }

    bool startedGitHubFilings(qsizetype count)
    {
        return test::waitFor([&] { return hub.gitHubFilings.size() == count; });
    }

    std::shared_ptr<platform::MemorySecretStore> secrets =
        std::make_shared<platform::MemorySecretStore>();
    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ToastRecorder toasts;
    test::FakeFilingHub hub;
    FilingController filing{hub, store, settings, clock, &toasts};
    Project project;
    Session session;
};

} // namespace

TEST_F(FilingControllerTest, CallersOfOneCaptureShareOneFilingAndItsFailure)
{
    connectGitHub();
    const BugCapture capture = reported(1);

    const auto first = follow(filing.fileIssue(capture.id));
    const auto second = follow(filing.fileIssue(capture.id));
    ASSERT_TRUE(startedGitHubFilings(1));
    const IssueLink issue = gitHubIssue(41);
    hub.fileOnGitHub(0, issue);
    ASSERT_TRUE(test::waitFor([&] { return first->done && second->done; }));

    EXPECT_EQ(first->link, issue);
    EXPECT_EQ(second->link, first->link);
    EXPECT_EQ(hub.gitHubFilings.size(), 1);

    // A failure reaches every caller; the next call files afresh.
    const BugCapture other = reported(2);
    const auto failing = follow(filing.fileIssue(other.id));
    const auto joining = follow(filing.fileIssue(other.id));
    ASSERT_TRUE(startedGitHubFilings(2));
    hub.failOnGitHub(1, std::make_exception_ptr(
                            IssueTrackerError::notConfigured(QStringLiteral("Rate limited"))));
    ASSERT_TRUE(test::waitFor([&] { return failing->done && joining->done; }));
    EXPECT_FALSE(failing->link || joining->link);
    EXPECT_EQ(failing->error, QStringLiteral("Rate limited"));
    EXPECT_EQ(joining->error, failing->error);

    const auto again = follow(filing.fileIssue(other.id));
    ASSERT_TRUE(startedGitHubFilings(3));
    const IssueLink afresh = gitHubIssue(42);
    hub.fileOnGitHub(2, afresh);
    ASSERT_TRUE(test::waitFor([&] { return again->done; }));
    EXPECT_EQ(again->link, afresh);
}

// Whichever of two repeats is filed first, the other waits for it and gets
// a copy of its link instead of a second issue.
TEST_F(FilingControllerTest, RepeatsFiledTogetherEndInOneIssue)
{
    connectGitHub();
    for (const bool laterFirst : {false, true}) {
        SCOPED_TRACE(laterFirst ? "the later capture filed first" : "the earlier filed first");
        hub.captures.clear();
        toasts.shown.clear();
        hub.gitHubFilings.clear();
        const BugCapture earlier = reported(1);
        const BugCapture later = reported(2, earlier.id);
        const BugCapture &filedFirst = laterFirst ? later : earlier;
        const BugCapture &linked = laterFirst ? earlier : later;
        clock.advance(60);

        const auto first = follow(filing.fileIssue(filedFirst.id));
        const auto second = follow(filing.fileIssue(linked.id));
        ASSERT_TRUE(startedGitHubFilings(1));
        EXPECT_EQ(hub.gitHubFilings[0].id, filedFirst.id);
        hub.fileOnGitHub(0, gitHubIssue(41));
        ASSERT_TRUE(test::waitFor([&] { return first->done && second->done; }));

        EXPECT_EQ(hub.gitHubFilings.size(), 1);
        ASSERT_TRUE(second->link) << second->error.toStdString();
        EXPECT_EQ(second->link, first->link);
        const QList<IssueLink> copied = hub.bug(linked.id)->issues;
        ASSERT_EQ(copied.size(), 1);
        EXPECT_EQ(copied[0].url, gitHubIssue(41).url);
        EXPECT_NE(copied[0].id, first->link->id);
        EXPECT_EQ(copied[0].createdAt, clock.now());
        ASSERT_EQ(toasts.shown.size(), 1);
        EXPECT_EQ(toasts.shown[0].title, QStringLiteral("Already filed as #41"));
        EXPECT_EQ(toasts.shown[0].subtitle,
                  QStringLiteral("Bug #%1 is the same problem as #%2, so it was linked, not "
                                 "filed twice")
                      .arg(linked.number)
                      .arg(filedFirst.number));
    }
}

// A capture goes only where its project chose, never to another tracker in
// its place; the refusal becomes the tracker problem, redacted.
TEST_F(FilingControllerTest, ARefusedFilingBecomesTheTrackerProblem)
{
    struct Case
    {
        const char *name;
        std::optional<IssueProvider> chosen;
        // The stored GitHub token; none when GitHub is not connected.
        std::optional<QString> gitHubToken;
        QString error;
        QString problemTitle;
    };
    const Case cases[] = {
        {"nothing chosen or connected", std::nullopt, std::nullopt,
         "Connect Linear, GitHub, GitLab or Jira under Issues first.",
         "Issue tracker issue not created"},
        // Shown as connected in the settings, yet nothing to file with.
        {"a GitHub token of blanks", std::nullopt, QStringLiteral("  "),
         "Connect Linear, GitHub, GitLab or Jira under Issues first.",
         "Issue tracker issue not created"},
        {"GitLab chosen, not connected, GitHub is", IssueProvider::gitlab,
         QStringLiteral("ghp_token"),
         "GitLab isn't connected any more. Connect it again under Issues.",
         "GitLab Issues issue not created"},
        {"Linear chosen, not connected", IssueProvider::linear, std::nullopt,
         "Linear isn't connected any more. Connect it again under Issues.",
         "Linear issue not created"},
    };
    qint64 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeychainStore::remove(KeychainStore::Key::githubToken);
        if (c.gitHubToken)
            connectGitHub(*c.gitHubToken);
        hub.projectList[0].issueProvider = c.chosen;
        hub.problems.clear();
        const BugCapture capture = reported(++number);

        const auto refused = follow(filing.fileIssue(capture.id));
        ASSERT_TRUE(test::waitFor([&] { return refused->done; }));
        EXPECT_EQ(refused->error, c.error);
        EXPECT_TRUE(hub.gitHubFilings.isEmpty());
        EXPECT_TRUE(hub.bug(capture.id)->issues.isEmpty());

        filing.reportIssueFilingFailure(capture.id, refused->error + QStringLiteral(" ghp_secret"));
        const FixableProblem problem = hub.problems.value(Key::github);
        EXPECT_EQ(problem.title, c.problemTitle);
        EXPECT_EQ(problem.message, c.error + QStringLiteral(" •••"));
        EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                     ProjectSection::issues, project.id}));
    }
    EXPECT_EQ(hub.problemToasts, static_cast<int>(std::size(cases)));
}
