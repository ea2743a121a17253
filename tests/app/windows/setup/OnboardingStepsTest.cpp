// The rules of the setup steps: the fix hand-off's paths and continue
// button, the first project's creation or reuse, and the permission rows.

#include "support/ModelFixture.h"

#include "app/library/CaptureLibrary.h"
#include "app/permissions/PermissionsController.h"
#include "handoff/MCPPrompts.h"
#include "storage/LibraryStore.h"
#include "ui/setup/FixHandoffStep.h"
#include "ui/setup/PermissionsStep.h"
#include "ui/setup/ProjectStep.h"

#include <QFile>

using namespace tollix;
using namespace tollix::test;

namespace {

class FixHandoffStepTest : public ModelFixture
{
protected:
    std::unique_ptr<FixHandoffStep> makeStep()
    {
        FixHandoffStep::Callbacks callbacks;
        callbacks.onRemote = [this](const RemoteFixChoice &choice) { remote = choice; };
        callbacks.onLocal = [this] { ++locals; };
        callbacks.onSkip = [this] { ++skips; };
        FixHandoffStep::Hooks hooks;
        hooks.copyText = [this](const QString &text) { clipboard.append(text); };
        hooks.connectAmp = [this](std::function<void()> done) { sheetDone = std::move(done); };
        auto step = std::make_unique<FixHandoffStep>(settings, callbacks, hooks);
        step->refreshAmpConnection();
        return step;
    }

    std::optional<RemoteFixChoice> remote;
    int locals = 0;
    int skips = 0;
    QStringList clipboard;
    std::function<void()> sheetDone;
};

TEST_F(FixHandoffStepTest, RepositoriesAreOrgSlashRepoWithBlanksAroundAllowed)
{
    const QList<std::pair<const char *, bool>> cases{
        {"org/repo", true},    {" \torg/repo\t ", true}, {"org", false},
        {"org/", false},       {"/repo", false},         {"org//repo", false},
        {"org/repo/x", false}, {"my org/repo", false},   {" ", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(FixHandoffStep::isValidRepository(QString::fromUtf8(text)), valid) << text;
    EXPECT_EQ(FixHandoffStep::trimmedRepository(QStringLiteral(" \tteam/web \t")),
              QStringLiteral("team/web"));
}

TEST_F(FixHandoffStepTest, TheRemotePathNeedsAConnectedOrbAndARepository)
{
    auto step = makeStep();
    EXPECT_EQ(step->path(), OnboardingFixPath::remote);
    EXPECT_FALSE(step->showsRepositoryCard());
    EXPECT_EQ(step->ampStatusLine(), QStringLiteral("Uses the amp CLI on this computer"));
    EXPECT_EQ(step->continueTitle(), QStringLiteral("Choose an agent to continue"));
    EXPECT_FALSE(step->canContinue());

    // Cancel in the sheet leaves the row unconnected; Save connects and
    // chooses it at once.
    step->selectAmpAgent();
    ASSERT_TRUE(step->connecting());
    sheetDone();
    EXPECT_FALSE(step->ampConnected());
    step->selectAmpAgent();
    settings.setAmpCLIPath(QStringLiteral("/usr/local/bin/amp"));
    sheetDone();
    EXPECT_FALSE(step->connecting());
    EXPECT_TRUE(step->ampConnected());
    EXPECT_TRUE(step->showsRepositoryCard());
    EXPECT_EQ(step->ampStatusLine(), QStringLiteral("Connected · runs through the amp CLI"));

    const QList<std::pair<const char *, const char *>> titles{
        {"", "Enter the AmpCode project to continue"},
        {" ", "Enter the AmpCode project to continue"},
        {"team", "Enter the AmpCode project to continue"},
        {" team/web ", "Continue to project"},
    };
    for (const auto &[repository, title] : titles) {
        step->setRepository(QString::fromUtf8(repository));
        EXPECT_EQ(step->continueTitle(), QString::fromUtf8(title)) << repository;
    }
    EXPECT_TRUE(step->canContinue());
    step->handleContinue();
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->repository, QStringLiteral("team/web"));

    // A sheet that ends with the CLI forgotten hides the card but keeps
    // what was typed.
    step->selectAmpAgent();
    settings.setAmpCLIPath({});
    step->refreshAmpConnection();
    EXPECT_FALSE(step->showsRepositoryCard());
    EXPECT_EQ(step->repository(), QStringLiteral(" team/web "));
    EXPECT_EQ(step->continueTitle(), QStringLiteral("Choose an agent to continue"));
}

TEST_F(FixHandoffStepTest, TheLocalPathNeedsTheInstructionsCopied)
{
    settings.setMcpPort(9123);
    auto step = makeStep();
    step->setPath(OnboardingFixPath::local);
    EXPECT_EQ(step->continueTitle(), QStringLiteral("Copy instructions to continue"));
    EXPECT_FALSE(step->canContinue());

    step->copySetupInstructions();
    EXPECT_EQ(clipboard, QStringList{MCPPrompts::setupInstructions(9123)});
    EXPECT_EQ(step->continueTitle(), QStringLiteral("Choose analysis agent"));

    // Switching paths keeps what was done on each.
    step->setPath(OnboardingFixPath::remote);
    step->setPath(OnboardingFixPath::local);
    EXPECT_TRUE(step->copied());
    step->handleContinue();
    EXPECT_EQ(locals, 1);
    EXPECT_FALSE(remote);

    // Skipping works from any state and passes nothing.
    step->setRepository(QStringLiteral("not a repo"));
    step->skip();
    EXPECT_EQ(skips, 1);
}

class ProjectStepTest : public ModelFixture
{
protected:
    // Submits title; whether the step moved on.
    bool submit(const QString &title, std::optional<RemoteFixChoice> remoteFix = std::nullopt)
    {
        bool moved = false;
        ProjectStep step(library(), std::move(remoteFix), [&] { moved = true; });
        step.appear();
        if (!title.isNull())
            step.setName(title);
        step.submit();
        return moved;
    }
    CaptureLibrary &library() { return model().library(); }
    QList<Project> projects() { return library().projects(); }
    // Whether the project list was ever stored.
    bool wasStored() const { return QFile::exists(store->projectsPath()); }
    // The project list as last stored; empty when it never was.
    QList<Project> stored() const { return store->loadProjects(); }
};

TEST_F(ProjectStepTest, ANewTitleMakesAnActiveIssueProjectAndSavesIt)
{
    ASSERT_TRUE(submit(QStringLiteral("  Checkout QA ")));
    ASSERT_EQ(projects().size(), 1);
    const Project project = projects().first();
    EXPECT_EQ(project.name, QStringLiteral("Checkout QA"));
    EXPECT_EQ(project.defaultAction, CaptureAction::issue);
    EXPECT_FALSE(project.fixTarget);
    EXPECT_TRUE(project.createdAt.isValid());
    EXPECT_EQ(library().activeProjectID(), project.id);
    EXPECT_EQ(stored(), projects());
}

TEST_F(ProjectStepTest, AnExistingNameInAnyCaseIsReusedAndMadeActive)
{
    Project other = makeProject(QStringLiteral("Other"));
    Project first = makeProject(QStringLiteral("Checkout QA"));
    Project second = makeProject(QStringLiteral("CHECKOUT qa"));
    library().setProjects({other, first, second});
    library().setActiveProjectID(other.id);

    ProjectStep step(library(), std::nullopt, [] {});
    const QList<std::pair<const char *, const char *>> hints{
        {"", "You can change this later."},
        {"   ", "You can change this later."},
        {"Check", "Press ↵ Enter to continue"},
        {" checkout qa ", "Continues with your existing project “Checkout QA”."},
    };
    for (const auto &[title, hint] : hints) {
        step.setName(QString::fromUtf8(title));
        EXPECT_EQ(step.hintText(), QString::fromUtf8(hint)) << title;
    }
    EXPECT_FALSE(step.showsPlaceholder());

    ASSERT_TRUE(submit(QStringLiteral(" checkout qa ")));
    EXPECT_EQ(projects(), (QList<Project>{other, first, second}));
    EXPECT_EQ(library().activeProjectID(), first.id);
    EXPECT_FALSE(wasStored());
}

TEST_F(ProjectStepTest, ARemoteFixSuggestsTheNameAndHandsFixesToTheOrb)
{
    ASSERT_TRUE(submit(QString(), RemoteFixChoice{QStringLiteral("team/checkout")}));
    ASSERT_EQ(projects().size(), 1);
    Project project = projects().first();
    EXPECT_EQ(project.name, QStringLiteral("checkout"));
    EXPECT_EQ(project.fixTarget, FixTarget::ampOrbs());
    EXPECT_EQ(project.ampProject, QStringLiteral("team/checkout"));
    EXPECT_EQ(project.defaultAction, CaptureAction::fix);
    EXPECT_EQ(stored(), projects());

    // A typed title is kept, and an existing project gets the Orb too.
    ProjectStep typed(library(), RemoteFixChoice{QStringLiteral("team/other")}, [] {});
    typed.setName(QStringLiteral("CHECKOUT"));
    typed.appear();
    EXPECT_EQ(typed.name(), QStringLiteral("CHECKOUT"));
    EXPECT_EQ(typed.remoteFixLine(),
              QStringLiteral("Fixes run on an AmpCode Orb with team/other."));
    typed.submit();
    ASSERT_EQ(projects().size(), 1);
    EXPECT_EQ(projects().first().ampProject, QStringLiteral("team/other"));
    EXPECT_EQ(stored(), projects());
}

TEST_F(ProjectStepTest, ABlankTitleDoesNothing)
{
    EXPECT_FALSE(submit(QStringLiteral("   ")));
    EXPECT_TRUE(projects().isEmpty());
    EXPECT_FALSE(wasStored());
}

// What the desktop grants is the fake probe's; the model's permissions
// read it.
using PermissionsStepTest = ModelFixture;

TEST_F(PermissionsStepTest, RowsFollowWhatWorksOnThisDesktop)
{
    struct Case
    {
        PermissionKind kind;
        bool granted;
        const char *symbol;
        const char *hex;
        bool button;
        bool relaunchHint;
        // Why this desktop cannot offer it at all.
        const char *unavailable = "";
    };
    const QList<Case> cases{
        {PermissionKind::screenRecording, false, "exclamationmark.circle.fill", "FF9500", true,
         true},
        {PermissionKind::screenRecording, true, "checkmark.circle.fill", "34C759", false, false},
        {PermissionKind::inputMonitoring, false, "circle", "", true, true},
        {PermissionKind::accessibility, false, "circle", "", true, false},
        {PermissionKind::microphone, false, "circle", "", true, false},
        {PermissionKind::speechRecognition, true, "checkmark.circle.fill", "34C759", false, false},
        // Nothing to check again, and no relaunch helps; a stale grant
        // does not count.
        {PermissionKind::screenRecording, false, "xmark.circle", "FF9500", false, false,
         "not in this session"},
        {PermissionKind::inputMonitoring, true, "xmark.circle", "", false, false,
         "not in this session"},
    };
    for (const Case &test : cases) {
        const PermissionRow row =
            PermissionRow::read(test.kind, test.granted, QString::fromUtf8(test.unavailable));
        SCOPED_TRACE(row.title().toStdString());
        EXPECT_EQ(row.symbol(), QString::fromUtf8(test.symbol));
        EXPECT_EQ(row.symbolHex(), QString::fromUtf8(test.hex));
        EXPECT_EQ(row.buttonTitle().has_value(), test.button);
        if (test.button) {
            EXPECT_EQ(*row.buttonTitle(), QStringLiteral("Check Again"));
        }
        EXPECT_EQ(row.relaunchHint().has_value(), test.relaunchHint);
        EXPECT_EQ(row.showsRequiredBadge(), test.kind == PermissionKind::screenRecording);
        EXPECT_EQ(row.unavailableReason, QString::fromUtf8(test.unavailable));
    }
}

TEST_F(PermissionsStepTest, RefreshesWhileShownAndFinishesWithOrWithoutTheScreen)
{
    int finishes = 0;
    PermissionsStep step(model().permissions(), settings, timers, [&] { ++finishes; });

    // Nothing read yet counts as missing.
    EXPECT_EQ(step.rows().size(), 5);
    EXPECT_FALSE(step.rows().first().granted);
    EXPECT_EQ(step.finishTitle(), QStringLiteral("Finish without screen recording"));
    EXPECT_TRUE(step.showsWarning());
    EXPECT_TRUE(step.summary().contains(settings.hotKey().label()));

    permissions.granted[PermissionKind::microphone] = true;
    step.start();
    EXPECT_TRUE(step.rows().at(3).granted);

    // The screen starts working: the next tick shows it; then it goes again.
    permissions.granted[PermissionKind::screenRecording] = true;
    timers.advance(1.4);
    EXPECT_FALSE(step.screenGranted());
    timers.advance(0.2);
    EXPECT_EQ(step.finishTitle(), QStringLiteral("Start using Tollix"));
    EXPECT_FALSE(step.showsWarning());
    permissions.granted[PermissionKind::screenRecording] = false;
    timers.advance(1.5);
    EXPECT_TRUE(step.showsWarning());

    // Check Again reads at once.
    permissions.granted[PermissionKind::accessibility] = true;
    step.checkAgain();
    EXPECT_TRUE(step.rows().at(2).granted);

    // In a Wayland session the rows say why, and the summary points to the
    // menu instead of a hot key that cannot reach Tollix.
    permissions.unavailable = {{PermissionKind::inputMonitoring, QStringLiteral("not here")}};
    permissions.hotKeyUnavailable = QStringLiteral("no key here");
    step.checkAgain();
    EXPECT_EQ(step.rows().at(1).unavailableReason, QStringLiteral("not here"));
    EXPECT_FALSE(step.summary().contains(settings.hotKey().label()));
    EXPECT_TRUE(step.summary().contains(u"Tollix menu"));
    EXPECT_EQ(step.hotKeyNote(), QStringLiteral("no key here"));
    permissions.unavailable.clear();
    permissions.hotKeyUnavailable.clear();

    step.finish();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(step.isRefreshing());
    permissions.granted[PermissionKind::screenRecording] = true;
    timers.advance(10);
    EXPECT_FALSE(step.screenGranted());
}

} // namespace
