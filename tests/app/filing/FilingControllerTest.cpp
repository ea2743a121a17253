// Filing on its own, over a library in a temporary folder, with GitHub's
// filings answered by a fake service: which tracker a capture goes to, one
// filing shared by every caller, and repeats of one problem ending in one
// issue.

#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "support/AppFakes.h"
#include "support/FakeHttpServer.h"
#include "support/FilingFollower.h"
#include "support/LibraryPeers.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"
#include "trackers/credentials/TrackerCredentialStore.h"

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeHttpServer;
using test::FakeResponse;
using test::follow;
using test::RecordedRequest;
using Key = FixableProblem::Key;

namespace {

const QString issuesPath = QStringLiteral("/repos/shop/web/issues");

class FilingControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeychainStore::setSecretStore(secrets);
        settings.setGithubAPIBase(github.baseUrl().toString());
        // Each filing sent to GitHub takes the next answer the test gave.
        github.route("POST", issuesPath, [this](const RecordedRequest &) {
            return gitHubAnswers.isEmpty() ? FakeResponse::json(500, R"({"message":"unexpected"})")
                                           : gitHubAnswers.takeFirst();
        });
        project = test::makeProject(QStringLiteral("Shop"), clock.now());
        project.issueRepository = QStringLiteral("shop/web");
        session = test::writeSession(store, QStringLiteral("S"), clock.now(), project.id);
        captures.setProjects({project});
        captures.setSessions({session});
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
        captures.addBug(capture);
        captures.saveBug(capture);
        return capture;
    }

    static FakeResponse gitHubIssue(int number)
    {
        return FakeResponse::json(
            201,
            QStringLiteral(R"({"number":%1,"html_url":"https://github.com/shop/web/issues/%1"})")
                .arg(number)
                .toUtf8());
    }
    static QUrl gitHubIssueURL(int number)
    {
        return QUrl(QStringLiteral("https://github.com/shop/web/issues/%1").arg(number));
    }

    // The problems the user was told of with a toast.
    qsizetype problemToasts() const { return problemToastsShown.shown.size(); }

    std::shared_ptr<platform::MemorySecretStore> secrets =
        std::make_shared<platform::MemorySecretStore>();
    FakeHttpServer github;
    QList<FakeResponse> gitHubAnswers;
    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::ToastRecorder toasts;
    test::ToastRecorder problemToastsShown;
    ProblemsController problems{settings, nullptr, &problemToastsShown,
                                [](const FixableProblem::Place &) {}};
    CaptureLibrary captures{store, settings, problems, timers, clock};
    test::LibraryPeers peers{captures, problems, settings};
    FilingController filing{captures, problems, peers.captureEvents(), peers.bugFiles(), settings,
                            clock,    &toasts};
    Project project;
    Session session;
};

} // namespace

TEST_F(FilingControllerTest, CallersOfOneCaptureShareOneFilingAndItsFailure)
{
    connectGitHub();
    const BugCapture capture = reported(1);
    gitHubAnswers = {gitHubIssue(41)};

    const auto first = follow(filing.fileIssue(capture.id));
    const auto second = follow(filing.fileIssue(capture.id));
    ASSERT_TRUE(test::waitFor([&] { return first->done && second->done; }));

    ASSERT_TRUE(first->link) << first->error.toStdString();
    EXPECT_EQ(first->link->identifier, QStringLiteral("#41"));
    EXPECT_EQ(first->link->url, gitHubIssueURL(41));
    EXPECT_EQ(second->link, first->link);
    EXPECT_EQ(github.requestCount(), 1);

    // A failure reaches every caller; the next call files afresh.
    const BugCapture other = reported(2);
    gitHubAnswers = {FakeResponse::json(403, R"({"message":"Rate limited"})")};
    const auto failing = follow(filing.fileIssue(other.id));
    const auto joining = follow(filing.fileIssue(other.id));
    ASSERT_TRUE(test::waitFor([&] { return failing->done && joining->done; }));
    EXPECT_FALSE(failing->link || joining->link);
    EXPECT_EQ(failing->error, QStringLiteral("HTTP 403: Rate limited"));
    EXPECT_EQ(joining->error, failing->error);
    EXPECT_EQ(github.requestCount(), 2);

    gitHubAnswers = {gitHubIssue(42)};
    const auto again = follow(filing.fileIssue(other.id));
    ASSERT_TRUE(test::waitFor([&] { return again->done; }));
    ASSERT_TRUE(again->link) << again->error.toStdString();
    EXPECT_EQ(again->link->url, gitHubIssueURL(42));
    EXPECT_EQ(github.requestCount(), 3);
}

// Whichever of two repeats is filed first, the other waits for it and gets
// a copy of its link instead of a second issue.
TEST_F(FilingControllerTest, RepeatsFiledTogetherEndInOneIssue)
{
    connectGitHub();
    for (const bool laterFirst : {false, true}) {
        SCOPED_TRACE(laterFirst ? "the later capture filed first" : "the earlier filed first");
        captures.setWholeBugs({});
        toasts.shown.clear();
        const qsizetype sentBefore = github.requestCount();
        const BugCapture earlier = reported(1);
        const BugCapture later = reported(2, earlier.id);
        const BugCapture &filedFirst = laterFirst ? later : earlier;
        const BugCapture &linked = laterFirst ? earlier : later;
        clock.advance(60);
        gitHubAnswers = {gitHubIssue(41)};

        const auto first = follow(filing.fileIssue(filedFirst.id));
        const auto second = follow(filing.fileIssue(linked.id));
        ASSERT_TRUE(test::waitFor([&] { return first->done && second->done; }));

        EXPECT_EQ(github.requestCount(), sentBefore + 1);
        ASSERT_TRUE(first->link) << first->error.toStdString();
        // GitHub filed the capture filed first.
        EXPECT_EQ(captures.bug(filedFirst.id)->issues, QList<IssueLink>{*first->link});
        ASSERT_TRUE(second->link) << second->error.toStdString();
        EXPECT_EQ(second->link, first->link);
        const QList<IssueLink> copied = captures.bug(linked.id)->issues;
        ASSERT_EQ(copied.size(), 1);
        EXPECT_EQ(copied[0].url, gitHubIssueURL(41));
        EXPECT_NE(copied[0].id, first->link->id);
        EXPECT_EQ(copied[0].createdAt, clock.now());
        EXPECT_EQ(test::readCapture(store, linked, session)->issues, copied);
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
// its place; the refusal becomes the tracker problem, with the secrets filing
// stores masked.
TEST_F(FilingControllerTest, ARefusedFilingBecomesTheTrackerProblem)
{
    const QString storedSecret = QStringLiteral("jira-api-token-1234");
    JiraCredentials jira;
    jira.siteURL = QStringLiteral("https://shop.atlassian.net");
    jira.email = QStringLiteral("tester@shop.example");
    jira.token = storedSecret;
    TrackerCredentialStore().save(jira);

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
         "Connect Linear, GitHub, GitLab or Jira under Issues first.", "Issue not created"},
        // Shown as connected in the settings, yet nothing to file with.
        {"a GitHub token of blanks", std::nullopt, QStringLiteral("  "),
         "Connect Linear, GitHub, GitLab or Jira under Issues first.", "Issue not created"},
        {"GitLab chosen, not connected, GitHub is", IssueProvider::gitlab,
         QStringLiteral("ghp_token"),
         "GitLab isn't connected any more. Connect it again under Issues.",
         "GitLab issue not created"},
        {"Linear chosen, not connected", IssueProvider::linear, std::nullopt,
         "Linear isn't connected any more. Connect it again under Issues.",
         "Linear issue not created"},
        {"GitHub chosen, not connected", IssueProvider::github, std::nullopt,
         "GitHub isn't connected any more. Connect it again under Issues.",
         "GitHub issue not created"},
    };
    qint64 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeychainStore::remove(KeychainStore::Key::githubToken);
        if (c.gitHubToken)
            connectGitHub(*c.gitHubToken);
        captures.editProject(project.id,
                             [&c](Project &changed) { changed.issueProvider = c.chosen; });
        problems.clearProblem(FixableProblem::trackerKey(c.chosen));
        const BugCapture capture = reported(++number);

        const auto refused = follow(filing.fileIssue(capture.id));
        ASSERT_TRUE(test::waitFor([&] { return refused->done; }));
        EXPECT_EQ(refused->error, c.error);
        EXPECT_EQ(github.requestCount(), 0);
        EXPECT_TRUE(captures.bug(capture.id)->issues.isEmpty());

        filing.reportIssueFilingFailure(capture.id, refused->error + u' ' + storedSecret);
        const FixableProblem problem =
            problems.problems().value(FixableProblem::trackerKey(c.chosen));
        EXPECT_EQ(problem.title, c.problemTitle);
        EXPECT_EQ(problem.message, c.error + QStringLiteral(" •••"));
        EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                     ProjectSection::issues, project.id}));
    }
    EXPECT_EQ(problemToasts(), static_cast<qsizetype>(std::size(cases)));
}

// The settings show GitHub as connected exactly when filing can use its
// token: a token of blanks is neither.
TEST_F(FilingControllerTest, GitHubCountsAsConnectedExactlyWhenItsTokenCanFile)
{
    struct Case
    {
        const char *name;
        QString token;
        bool usable;
    };
    const Case cases[] = {
        {"a token", QStringLiteral("ghp_token"), true},
        {"spaces around a token", QStringLiteral(" ghp_token\n"), true},
        {"spaces only", QStringLiteral("   "), false},
        {"tabs and a line break", QStringLiteral("\t\n"), false},
    };
    qint64 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectGitHub(c.token);
        ASSERT_TRUE(test::waitFor([this] { return filing.keyring().isCurrent(); }));
        gitHubAnswers = {gitHubIssue(41)};
        const qsizetype sentBefore = github.requestCount();

        EXPECT_EQ(filing.isTrackerConnected(IssueProvider::github), c.usable);
        EXPECT_EQ(filing.connectedTracker(project),
                  c.usable ? std::optional(IssueProvider::github) : std::nullopt);
        const auto filed = follow(filing.fileIssue(reported(++number).id));
        ASSERT_TRUE(test::waitFor([&] { return filed->done; }));
        EXPECT_EQ(filed->link.has_value(), c.usable) << filed->error.toStdString();
        ASSERT_EQ(github.requestCount() - sentBefore, c.usable ? 1 : 0);
        if (c.usable) {
            EXPECT_EQ(github.requests().last().header("authorization"), "Bearer ghp_token");
        }
    }
}
