// The new-project window's editing state: names, summary, choices, and the
// loads of sources, agents and tracker destinations.

#include "ports/NewProjectFakes.h"

#include "storage/AppSettings.h"
#include "support/WaitFor.h"

using namespace tollix;
using tollix::test::waitFor;

namespace {

class NewProjectDraftTest : public test::NewProjectFixture
{};

RecordingSourceOption source(const QString &key, const QString &label, const QString &suggestion)
{
    return {key, label, suggestion};
}

TEST_F(NewProjectDraftTest, SuggestedAndFinalNamesFollowTheModeAndTheTypedName)
{
    struct Case
    {
        const char *what;
        NewProjectMode mode;
        QString ampProject;
        QString folder;
        std::optional<QString> localChoice;
        QString shellCommand;
        bool withSource;
        QString expected;
    };
    const QString shell = NewProjectDraft::shellChoice;
    const QList<Case> cases{
        {"issue takes the source's suggestion",
         NewProjectMode::issue,
         {},
         {},
         {},
         {},
         true,
         "Shop"},
        {"issue without a source",
         NewProjectMode::issue,
         {},
         {},
         {},
         {},
         false,
         "Untitled project"},
        {"cloud takes the repository", NewProjectMode::cloud, "team/web", {}, {}, {}, true, "web"},
        {"cloud never falls back to the source",
         NewProjectMode::cloud,
         {},
         {},
         {},
         {},
         true,
         "Untitled project"},
        {"local takes the folder",
         NewProjectMode::local,
         {},
         "/home/a/code/shop/",
         {},
         {},
         true,
         "shop"},
        {"local shell command",
         NewProjectMode::local,
         {},
         {},
         shell,
         "./capture-fix.sh",
         true,
         "capture-fix"},
        {"local shell command in a folder",
         NewProjectMode::local,
         {},
         {},
         shell,
         "scripts/fix.sh",
         true,
         "scripts"},
        {"local home command", NewProjectMode::local, {}, {}, shell, "~/fix", true, "fix"},
        {"local agent falls back to the source",
         NewProjectMode::local,
         {},
         {},
         "claude",
         {},
         true,
         "Shop"},
    };
    for (const Case &each : cases) {
        sources = {};
        if (each.withSource)
            sources.insert(RecordingSourceKind::tab, {source("tab:1", "Chrome · Shop", "Shop")});
        auto draft = makeDraft();
        draft->applySources(sources);
        draft->setMode(each.mode);
        draft->setAmpProject(each.ampProject);
        draft->setFolder(each.folder);
        draft->setLocalChoice(each.localChoice);
        if (!each.shellCommand.isEmpty())
            draft->setShellCommand(each.shellCommand);
        EXPECT_EQ(draft->suggestedName(), each.expected) << each.what;
        EXPECT_EQ(draft->projectName(), each.expected) << each.what;
    }

    auto draft = makeDraft();
    draft->editName(QStringLiteral("  \n "));
    EXPECT_EQ(draft->projectName(), QStringLiteral("Untitled project"));
    draft->editName(QStringLiteral("  Web shop \n"));
    EXPECT_EQ(draft->projectName(), QStringLiteral("Web shop"));
    EXPECT_EQ(draft->choices().name, QStringLiteral("Web shop"));
}

TEST_F(NewProjectDraftTest, TheSummaryReadsTheChoicesOfTheMode)
{
    auto draft = makeDraft();
    EXPECT_EQ(draft->summary(), QStringLiteral("Create issues · choose a tracker"));

    connectGitHub();
    draft->prepare();
    draft->setGithubRepository(QStringLiteral("team/web"));
    EXPECT_EQ(draft->issueProvider(), IssueProvider::github);
    EXPECT_EQ(draft->summary(), QStringLiteral("Create issues · GitHub Issues · team/web"));

    draft->setMode(NewProjectMode::cloud);
    EXPECT_EQ(draft->summary(), QStringLiteral("Fix remotely · AmpCode Orbs · Medium · a1.medium"));
    draft->setAmpProject(QStringLiteral("team/web"));
    draft->setOrbSize(AmpOrbSize::xxxlarge);
    EXPECT_EQ(draft->summary(),
              QStringLiteral("Fix remotely · AmpCode Orbs · team/web · 3X Large · a1.3xlarge"));

    // Without prepare(), no scan decides for the test.
    draft = makeDraft();
    draft->setMode(NewProjectMode::local);
    EXPECT_EQ(draft->summary(), QStringLiteral("Fix locally · choose an agent"));
    // A chosen agent that the scan has not listed reads as none.
    draft->setLocalChoice(QStringLiteral("claude"));
    EXPECT_EQ(draft->summary(), QStringLiteral("Fix locally · choose an agent"));
    draft->applyAgents({agent(QStringLiteral("claude"), QStringLiteral("Claude Code"))});
    draft->setFolder(QStringLiteral("/home/a/shop"));
    EXPECT_EQ(draft->summary(), QStringLiteral("Fix locally · Claude Code · /home/a/shop"));
    draft->setLocalChoice(NewProjectDraft::shellChoice);
    draft->setFolder(QString());
    EXPECT_EQ(draft->summary(), QStringLiteral("Fix locally · Shell command · ./capture-fix.sh"));
}

TEST_F(NewProjectDraftTest, ChoicesCarryTheDraftWhateverTheMode)
{
    auto fresh = makeDraft();
    const NewProjectChoices empty = fresh->choices();
    EXPECT_EQ(empty.name, QStringLiteral("Untitled project"));
    EXPECT_EQ(empty.mode, NewProjectMode::issue);
    EXPECT_EQ(empty.issueProvider, std::nullopt);
    EXPECT_EQ(empty.trackerDefault, std::nullopt);
    EXPECT_EQ(empty.source, std::nullopt);
    EXPECT_EQ(empty.orbSize, AmpOrbSize::medium);
    EXPECT_EQ(empty.shellCommand, QStringLiteral("./capture-fix.sh"));

    connectGitLab();
    std::shared_ptr<test::FakeTracker> gitlab = trackerFor(IssueProvider::gitlab);
    gitlab->containers = {container("7", "WEB", "Web"), container("8", "", "Docs")};
    gitlab->types = {type("bug", "Bug"), type("task", "Task")};
    sources.insert(RecordingSourceKind::window, {source("window:a", "Firefox · Shop", "Shop")});
    auto draft = makeDraft();
    draft->prepare();
    ASSERT_TRUE(waitFor([&] { return !draft->loadingDestinations() && draft->sourcesLoaded(); }));
    draft->setIssueTypeID(QStringLiteral("task"));
    draft->setAmpProject(QStringLiteral(" team/web "));
    draft->setLocalChoice(NewProjectDraft::shellChoice);

    const NewProjectChoices made = draft->choices();
    EXPECT_EQ(made.name, QStringLiteral("Shop"));
    EXPECT_EQ(made.issueProvider, IssueProvider::gitlab);
    ASSERT_TRUE(made.trackerDefault);
    EXPECT_EQ(made.trackerDefault->containerID, QStringLiteral("7"));
    EXPECT_EQ(made.trackerDefault->containerKey, QStringLiteral("WEB"));
    EXPECT_EQ(made.trackerDefault->issueTypeName, QStringLiteral("Task"));
    EXPECT_EQ(made.ampProject, QStringLiteral(" team/web ")) << "kept as typed";
    EXPECT_EQ(made.localAgentID, std::nullopt);
    EXPECT_TRUE(made.useShell);
    ASSERT_TRUE(made.source);
    EXPECT_EQ(made.source->key, QStringLiteral("window:a"));
    EXPECT_EQ(draft->destinationLabel(), QStringLiteral("WEB · Web"));
}

TEST_F(NewProjectDraftTest, LoadedSourcesChooseAKindUnlessTheUserDid)
{
    sources.insert(RecordingSourceKind::tab, {});
    sources.insert(RecordingSourceKind::window, {source("window:a", "Firefox · Shop", "Shop"),
                                                 source("window:b", "Firefox · Blog", "Blog")});
    sources.insert(RecordingSourceKind::screen, {source("display:1", "Screen 1", "")});

    auto automatic = makeDraft();
    automatic->applySources(sources);
    EXPECT_EQ(automatic->sourceKind(), RecordingSourceKind::window);
    EXPECT_EQ(automatic->sourceKey(), QStringLiteral("window:a"));

    // One target for all kinds: back on a kind, its first option again.
    automatic->setSourceKey(QStringLiteral("window:b"));
    automatic->chooseSourceKind(RecordingSourceKind::screen);
    EXPECT_EQ(automatic->sourceKey(), QStringLiteral("display:1"));
    automatic->chooseSourceKind(RecordingSourceKind::window);
    EXPECT_EQ(automatic->sourceKey(), QStringLiteral("window:a"));
    automatic->chooseSourceKind(RecordingSourceKind::app);
    EXPECT_EQ(automatic->sourceKey(), QString());
    EXPECT_EQ(automatic->selectedSourceOption(), std::nullopt);

    auto chosen = makeDraft();
    chosen->chooseSourceKind(RecordingSourceKind::tab);
    chosen->applySources(sources);
    EXPECT_EQ(chosen->sourceKind(), RecordingSourceKind::tab) << "the user's kind stays";
    EXPECT_EQ(chosen->sourceKey(), QString());

    auto nothing = makeDraft();
    nothing->applySources({});
    EXPECT_EQ(nothing->sourceKind(), RecordingSourceKind::tab);
    EXPECT_TRUE(nothing->sourcesLoaded());

    auto asked = makeDraft();
    asked->setOpenSourceMenuWhenLoaded(true);
    asked->applySources(sources);
    EXPECT_EQ(asked->openMenu(), SetupMenu::sourceTarget);
}

TEST_F(NewProjectDraftTest, TheScanListsReadyAgentsAndChoosesTheDefault)
{
    settings.setAnalysisAgentID(QStringLiteral("codex"));
    scanned = {agent(QStringLiteral("claude"), QStringLiteral("Claude Code")),
               agent(QStringLiteral("broken"), QStringLiteral("Broken"), false),
               agent(QStringLiteral("codex"), QStringLiteral("Codex"))};
    AgentCLI missing = agent(QStringLiteral("opencode"), QStringLiteral("OpenCode"));
    missing.path.reset();
    scanned.append(missing);

    auto draft = makeDraft();
    EXPECT_TRUE(draft->scanningAgents());
    draft->prepare();
    ASSERT_TRUE(waitFor([&] { return !draft->scanningAgents(); }));
    QStringList ids;
    for (const AgentCLI &each : draft->agents())
        ids.append(each.id);
    EXPECT_EQ(ids, QStringList({QStringLiteral("claude"), QStringLiteral("codex")}));
    EXPECT_EQ(draft->localChoice(), QStringLiteral("codex"));

    const struct
    {
        const char *what;
        QList<AgentCLI> found;
        std::optional<QString> before;
        QString expected;
    } cases[] = {
        {"the first ready agent", {agent("claude", "Claude Code")}, {}, "claude"},
        {"no agent: the shell", {}, {}, NewProjectDraft::shellChoice},
        {"a choice made during the scan stays", {agent("codex", "Codex")}, "shell", "shell"},
    };
    settings.setAnalysisAgentID(QString());
    for (const auto &each : cases) {
        auto other = makeDraft();
        other->setLocalChoice(each.before);
        other->applyAgents(each.found);
        EXPECT_EQ(other->localChoice(), each.expected) << each.what;
    }
}

TEST_F(NewProjectDraftTest, DestinationsLoadWithTheStoredDefaultAndKeepOneKindOfIssueType)
{
    connectLinear();
    std::shared_ptr<test::FakeTracker> linear = trackerFor(IssueProvider::linear);
    linear->containers = {container("t1", "ENG", "Engineering"), container("t2", "OPS", "OPS")};
    linear->types = {type("l1", "Bug", TrackerIssueType::Kind::label), type("i1", "Issue")};
    TrackerDefault stored;
    stored.containerID = QStringLiteral("gone");
    stored.containerName = QStringLiteral("Gone");
    stored.issueTypeID = QStringLiteral("l9");
    settings.setIssueTrackerDefaults({{QStringLiteral("linear"), stored}});

    auto draft = makeDraft();
    linear->hold();
    draft->prepare();
    EXPECT_EQ(draft->issueProvider(), IssueProvider::linear);
    EXPECT_TRUE(draft->loadingDestinations());
    linear->release();
    ASSERT_TRUE(waitFor([&] { return !draft->loadingDestinations(); }));
    // The stored team is gone: the first one; its issue type does not
    // survive a list that lacks it.
    EXPECT_EQ(draft->containerID(), QStringLiteral("t1"));
    ASSERT_EQ(draft->issueTypes().size(), 1);
    EXPECT_EQ(draft->issueTypes().constFirst().id, QStringLiteral("l1"));
    EXPECT_EQ(draft->issueTypeID(), QString());
    EXPECT_EQ(draft->destinationLabel(), QStringLiteral("ENG · Engineering"));

    // A container whose key is its name shows the name once.
    draft->setContainerID(QStringLiteral("t2"));
    EXPECT_EQ(draft->destinationLabel(), QStringLiteral("OPS"));

    // GitLab offers issue types only.
    connectGitLab();
    std::shared_ptr<test::FakeTracker> gitlab = trackerFor(IssueProvider::gitlab);
    gitlab->containers = {container("7", "", "Web")};
    gitlab->types = {type("l1", "Bug", TrackerIssueType::Kind::label), type("i1", "Issue")};
    stored.containerID = QStringLiteral("7");
    stored.issueTypeID = QStringLiteral("i1");
    settings.setIssueTrackerDefaults({{QStringLiteral("gitlab"), stored}});
    draft->refreshConnections(IssueProvider::gitlab);
    ASSERT_TRUE(waitFor([&] { return !draft->loadingDestinations(); }));
    ASSERT_EQ(draft->issueTypes().size(), 1);
    EXPECT_EQ(draft->issueTypes().constFirst().id, QStringLiteral("i1"));
    EXPECT_EQ(draft->issueTypeID(), QStringLiteral("i1"));
}

TEST_F(NewProjectDraftTest, AnOvertakenLoadIsDroppedAndOnlyTheCurrentOneEndsLoading)
{
    connectLinear();
    connectGitLab();
    std::shared_ptr<test::FakeTracker> linear = trackerFor(IssueProvider::linear);
    linear->containers = {container("t1", "", "Team")};
    linear->failure = QStringLiteral("late failure");
    std::shared_ptr<test::FakeTracker> gitlab = trackerFor(IssueProvider::gitlab);
    gitlab->containers = {container("7", "", "Web")};

    auto draft = makeDraft();
    linear->hold();
    gitlab->hold();
    draft->prepare();
    ASSERT_EQ(draft->issueProvider(), IssueProvider::linear);
    draft->selectProvider(IssueProvider::gitlab);

    linear->release();
    // The rest of Linear's load runs on from its list without waiting.
    ASSERT_TRUE(waitFor([&] { return linear->listed == 1; }));
    EXPECT_TRUE(draft->loadingDestinations()) << "Linear's end does not end GitLab's load";
    EXPECT_EQ(draft->destinationError(), std::nullopt);
    EXPECT_TRUE(draft->containers().isEmpty());

    gitlab->release();
    ASSERT_TRUE(waitFor([&] { return !draft->loadingDestinations(); }));
    ASSERT_EQ(draft->containers().size(), 1);
    EXPECT_EQ(draft->containerID(), QStringLiteral("7"));
    EXPECT_EQ(draft->destinationError(), std::nullopt);
}

TEST_F(NewProjectDraftTest, AFailedLoadShowsItsErrorWithoutSecrets)
{
    connectGitLab();
    makeFailure = QStringLiteral("The server refused token glpat-0123456789");
    auto draft = makeDraft();
    draft->prepare();
    ASSERT_TRUE(waitFor([&] { return !draft->loadingDestinations(); }));
    ASSERT_TRUE(draft->destinationError());
    EXPECT_TRUE(draft->destinationError()->contains(u"The server refused token"));
    EXPECT_FALSE(draft->destinationError()->contains(u"glpat-0123456789"))
        << draft->destinationError()->toStdString();
    EXPECT_TRUE(draft->containers().isEmpty());
}

TEST_F(NewProjectDraftTest, ATypedRepositoryOutlivesASheetThatStoredNoNewOne)
{
    settings.setGithubRepository(QStringLiteral("acme/old"));
    auto draft = makeDraft();
    draft->prepare();
    EXPECT_EQ(draft->githubRepository(), QStringLiteral("acme/old"));
    draft->setGithubRepository(QStringLiteral("acme/typed"));

    // Linear's sheet cancelled: the typed text stays.
    draft->setConnecting(IssueProvider::linear);
    draft->setConnecting(std::nullopt);
    draft->refreshConnections(IssueProvider::linear);
    EXPECT_EQ(draft->githubRepository(), QStringLiteral("acme/typed"));
    EXPECT_EQ(draft->issueProvider(), std::nullopt);

    // GitHub's sheet saved a repository: that one wins.
    draft->setConnecting(IssueProvider::github);
    connectGitHub();
    settings.setGithubRepository(QStringLiteral("acme/saved"));
    draft->setConnecting(std::nullopt);
    draft->refreshConnections(IssueProvider::github);
    EXPECT_EQ(draft->githubRepository(), QStringLiteral("acme/saved"));
    EXPECT_EQ(draft->issueProvider(), IssueProvider::github);
}

TEST_F(NewProjectDraftTest, TheFolderChooserStartsInTheFolderAndACancelKeepsIt)
{
    auto draft = makeDraft();
    draft->setOpenMenu(SetupMenu::orbSize);
    chosenFolder = QStringLiteral("/home/a/shop");
    draft->chooseFolder();
    EXPECT_EQ(draft->folder(), QStringLiteral("/home/a/shop"));
    EXPECT_EQ(draft->openMenu(), std::nullopt);
    chosenFolder.reset();
    draft->chooseFolder();
    EXPECT_EQ(draft->folder(), QStringLiteral("/home/a/shop"));
    EXPECT_EQ(folderChooserStarts, QStringList({QString(), QStringLiteral("/home/a/shop")}));
}

TEST_F(NewProjectDraftTest, WithoutTabsTheBrowserKindSaysHowToStartTheBrowserFoundHere)
{
    auto draft = makeDraft();
    EXPECT_EQ(draft->noTabsText(),
              QStringLiteral("No tabs found · start Chrome with remote debugging on port 9222"));
    EXPECT_TRUE(draft->browserStartHelp().isEmpty());

    NewProjectDraft::Environment withBrowser = environment();
    withBrowser.findBrowser = [] {
        return std::optional(DebuggingBrowser{QStringLiteral("Brave"), QStringLiteral("brave")});
    };
    settings.setBrowserDebuggingPort(9333);
    NewProjectDraft found(settings, model().library(), port(), withBrowser);
    found.prepare();
    ASSERT_TRUE(waitFor([&] { return !found.browserStartHelp().isEmpty(); }));
    EXPECT_EQ(found.noTabsText(),
              QStringLiteral("No tabs found · start Brave with remote debugging on port 9333"));
    EXPECT_TRUE(found.browserStartHelp().contains(
        QStringLiteral("brave --remote-debugging-port=9333 --user-data-dir=") + library.root() +
        QStringLiteral("/browser-profile")))
        << found.browserStartHelp().toStdString();
}

TEST_F(NewProjectDraftTest, TheDebuggingBrowsersPagesAreTheTabsToChooseFrom)
{
    NewProjectDraft::Environment withTabs = environment();
    QList<int> askedPorts;
    withTabs.fetchTabs = [&askedPorts](int port) -> QCoro::Task<QList<BrowserTab>> {
        askedPorts.append(port);
        QList<BrowserTab> pages{{QStringLiteral("Shop"), QStringLiteral("http://localhost:3000/")},
                                {QStringLiteral("Docs"), QStringLiteral("https://docs.example/")}};
        co_return pages;
    };
    withTabs.loadSources = [](SetupPort &, const QList<BrowserTab> &tabs) {
        NewProjectDraft::SourceOptions options;
        options.insert(RecordingSourceKind::tab,
                       RecordingSourceOption::fromBrowserTabs(tabs, QStringLiteral("Chromium"),
                                                              QStringLiteral("Chromium")));
        return options;
    };
    settings.setBrowserDebuggingPort(9333);
    NewProjectDraft draft(settings, model().library(), port(), withTabs);
    draft.prepare();
    ASSERT_TRUE(waitFor([&] { return draft.sourcesLoaded(); }));
    EXPECT_EQ(askedPorts, QList<int>{9333});
    const auto tabs = draft.sourceOptions().value(RecordingSourceKind::tab);
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs.first().label, QStringLiteral("Chromium · localhost:3000"));
    EXPECT_EQ(draft.sourceKind(), RecordingSourceKind::tab);
}

} // namespace
