#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/SourcesOverModel.h"
#include "support/WaitFor.h"

#include "app/library/BugListController.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SourceChoices.h"
#include "capture/CaptureSources.h"
#include "ui/shell/StatusGlyph.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;

namespace {

class MenuBarModel : public test::ModelFixture
{
protected:
    Project projectRecording(const QString &sourceKey)
    {
        Project project = makeProject(QStringLiteral("Shop"));
        project.sourceKey = sourceKey;
        model().library().setProjects({project});
        model().library().setActiveProjectID(project.id);
        return project;
    }
};

} // namespace

TEST_F(MenuBarModel, StartingFromTheProjectRecordsItsSourceOrAsksForOne)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = model();
    QSignalSpy picker(&m, &AppModel::sourcePickerRequested);
    const auto recording = [&m] {
        return m.activeRecording().recordingState() == RecordingState::recording;
    };

    // No project, and a project without a source: the user chooses, and
    // nothing is listed for it.
    m.recording().startRecordingWithProjectSource();
    EXPECT_EQ(picker.size(), 1);
    projectRecording(QString());
    m.recording().startRecordingWithProjectSource();
    EXPECT_EQ(picker.size(), 2);
    EXPECT_EQ(capture.loads, 0);

    // A source that is gone (a window whose title changed) asks again.
    projectRecording(QStringLiteral("window:firefox:Old title"));
    m.recording().startRecordingWithProjectSource();
    ASSERT_TRUE(test::waitFor([&] { return picker.size() == 3; }));
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);

    // The content cannot be listed: asks again.
    capture.loadError = QStringLiteral("no X");
    projectRecording(CaptureSources::key(CaptureSource{capture.content.displays.first()}));
    m.recording().startRecordingWithProjectSource();
    ASSERT_TRUE(test::waitFor([&] { return picker.size() == 4; }));
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    capture.loadError.reset();

    m.recording().startRecordingWithProjectSource();
    ASSERT_TRUE(test::waitFor(recording));
    EXPECT_EQ(picker.size(), 4);
    ASSERT_TRUE(m.activeRecording().activeSource());
    EXPECT_EQ(CaptureSources::key(*m.activeRecording().activeSource()),
              CaptureSources::key(CaptureSource{capture.content.displays.first()}));

    // Not idle: nothing, not even the picker.
    const int starts = capture.loads;
    m.recording().startRecordingWithProjectSource();
    EXPECT_EQ(picker.size(), 4);
    EXPECT_EQ(capture.loads, starts);
}

TEST_F(MenuBarModel, ASlowListingKeepsTheMainThreadFreeAndStartsOneRecording)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = model();
    QSignalSpy picker(&m, &AppModel::sourcePickerRequested);
    projectRecording(CaptureSources::key(CaptureSource{capture.content.displays.first()}));
    capture.holdLoads();

    m.recording().startRecordingWithProjectSource();
    // A second press (the tray, then the hot key) while the screen is listed.
    m.recording().startRecordingWithProjectSource();

    // Both returned while the listing waits on its worker thread, and the
    // event loop goes on meanwhile.
    ASSERT_TRUE(test::waitFor([this] { return capture.waitingLoads() == 1; }));
    bool listingWaitedWhenTheTimerFired = false;
    bool fired = false;
    QTimer::singleShot(0, &m, [&] {
        listingWaitedWhenTheTimerFired = capture.waitingLoads() == 1;
        fired = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return fired; }));
    EXPECT_TRUE(listingWaitedWhenTheTimerFired);
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);

    capture.releaseLoads();
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::recording; }));
    // One listing, one recorder, one session.
    EXPECT_EQ(capture.loads, 1);
    EXPECT_EQ(capture.options.size(), 1);
    EXPECT_EQ(m.library().sessions().size(), 1);
    EXPECT_EQ(picker.size(), 0);
}

TEST_F(MenuBarModel, AStartWhoseProjectChangedWhileListingIsDropped)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    const QString display = CaptureSources::key(CaptureSource{capture.content.displays.first()});
    struct Case
    {
        const char *name;
        // What the user does while the screen is listed.
        std::function<void(AppModel &)> meanwhile;
    };
    const Case cases[] = {
        {"another project chosen",
         [this, display](AppModel &m) {
             Project other = makeProject(QStringLiteral("Other"));
             other.sourceKey = display;
             QList<Project> projects = m.library().projects();
             projects.append(other);
             m.library().setProjects(projects);
             m.library().setActiveProjectID(other.id);
         }},
        {"the project's source changed",
         [](AppModel &m) {
             QList<Project> projects = m.library().projects();
             projects.first().sourceKey = QStringLiteral("app:editor");
             m.library().setProjects(projects);
         }},
        {"the project deleted", [](AppModel &m) { m.library().setProjects({}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.options.clear();
        AppModel &m = model();
        QSignalSpy picker(&m, &AppModel::sourcePickerRequested);
        projectRecording(display);
        capture.holdLoads();
        const int loads = capture.loads;
        m.recording().startRecordingWithProjectSource();
        ASSERT_TRUE(test::waitFor([this] { return capture.waitingLoads() == 1; }));
        c.meanwhile(m);
        capture.releaseLoads();
        ASSERT_TRUE(test::waitFor([this] { return capture.waitingLoads() == 0; }));
        // The listing's answer comes back through the event loop; once it is
        // in, the cache holds it.
        ASSERT_TRUE(
            test::waitFor([&m] { return m.activeRecording().availableContent().has_value(); }));
        EXPECT_EQ(capture.loads, loads + 1);
        EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
        EXPECT_TRUE(capture.options.isEmpty());
        EXPECT_EQ(picker.size(), 0);

        // The next request is not taken for a second one: it follows the
        // project as it is now.
        m.recording().startRecordingWithProjectSource();
        EXPECT_TRUE(
            test::waitFor([&] { return capture.loads == loads + 2 || picker.size() == 1; }));
    }
}

TEST_F(MenuBarModel, AStartWithoutListsListsOnceOffTheMainThread)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = model();
    const CaptureSource display{capture.content.displays.first()};
    capture.holdLoads();
    m.recording().startRecording(display);
    m.recording().startRecording(display);
    ASSERT_TRUE(test::waitFor([this] { return capture.waitingLoads() == 1; }));
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    capture.releaseLoads();
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::recording; }));
    EXPECT_EQ(capture.loads, 1);
    EXPECT_EQ(capture.options.size(), 1);

    // Once listed, a start uses the lists it has.
    m.recording().stopRecording();
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::idle; }));
    m.recording().startRecording(display);
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::recording);
    EXPECT_EQ(capture.loads, 1);
}

TEST_F(MenuBarModel, ACaptureMarkedWhileRecordingPulsesTheTray)
{
    capture.segmentOnStart = true;
    startDisplayRecording();
    model().marking().markBug();
    EXPECT_TRUE(model().trayStatus().captureJustTaken());
    EXPECT_TRUE(StatusGlyphState::of(test::trayOver(model())).captureActivity);
}

TEST_F(MenuBarModel, CountersReadEveryCaptureByItsStatus)
{
    const Session session = writeSession(QStringLiteral("S"), QDateTime::currentDateTimeUtc());
    AppModel &m = model();
    const TraySources tray = test::trayOver(m);
    m.library().setSessions({session});
    struct Case
    {
        BugStatus status;
        qint64 savedForLater;
        bool activity;
        bool analysis;
    };
    const QList<Case> cases = {
        {BugStatus::analyzed(), 0, false, false},
        {BugStatus::savedForLater(), 1, false, false},
        {BugStatus::saving(), 0, true, false},
        {BugStatus::queued(), 0, false, true},
        {BugStatus::analyzing(), 0, false, true},
        {BugStatus::waitingForProvider(), 0, false, false},
        {BugStatus::failed(QStringLiteral("x")), 0, false, false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        m.library().setWholeBugs({});
        addCapture(session, 1, c.status);
        const StatusGlyphState shown = StatusGlyphState::of(tray);
        EXPECT_EQ(shown.savedForLater, c.savedForLater);
        EXPECT_EQ(shown.captureActivity, c.activity);
        EXPECT_EQ(shown.analysisInProgress, c.analysis);
    }

    // Hidden automatic captures count too; so do pending saves.
    m.library().setWholeBugs({});
    BugCapture hidden = addCapture(session, 2, BugStatus::savedForLater());
    hidden.autoTriggered = true;
    m.library().updateBug(hidden);
    addCapture(session, 3, BugStatus::savedForLater());
    EXPECT_EQ(StatusGlyphState::of(tray).savedForLater, 2);
    EXPECT_FALSE(StatusGlyphState::of(tray).captureActivity);
    m.marking().setPendingCaptureCount(1);
    EXPECT_TRUE(StatusGlyphState::of(tray).captureActivity);
}

TEST_F(MenuBarModel, ShortTitlesKeepThePageName)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("Checkout - Shop – Chromium"), QStringLiteral("Checkout")},
        {QStringLiteral(" | Inbox"), QString()},
        {QStringLiteral("Docs — Wiki"), QStringLiteral("Docs")},
        {QStringLiteral("\t Plain title \t"), QStringLiteral("Plain title")},
        {QStringLiteral("No-separator-here"), QStringLiteral("No-separator-here")},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(SourceChoices::shortTitle(title), expected) << title.toStdString();
}

TEST_F(MenuBarModel, SourceChoicesOfferBrowsersAsWindowsAndOtherAppsByName)
{
    AvailableContent &content = capture.content;
    content.displayFrames.insert(QStringLiteral("screen-0"), QRect(0, 0, 1920, 1080));
    content.windows = {
        WindowItem{1, QStringLiteral("Cart - Shop - Chromium"), QStringLiteral("Chromium"),
                   QStringLiteral("Chromium"), 10},
        WindowItem{2, QStringLiteral("Mail — Firefox"), QStringLiteral("Firefox"),
                   QStringLiteral("firefox"), 11},
        WindowItem{3, QString(), QStringLiteral("Chromium"), QStringLiteral("Chromium"), 10},
        WindowItem{4, QStringLiteral("notes.txt"), QStringLiteral("gedit"), QStringLiteral("Gedit"),
                   12},
    };
    content.applications = {
        AppItem{QStringLiteral("Chromium"), QStringLiteral("Chromium"), 10, 2},
        AppItem{QStringLiteral("gedit"), QStringLiteral("Gedit"), 12, 1},
        AppItem{QStringLiteral("Blender"), QStringLiteral("Blender"), 13, 1},
        AppItem{QStringLiteral("Idle"), QStringLiteral("Idle"), 14, 0},
        AppItem{QStringLiteral("Tollix"), AvailableContent::ownBundleIdentifier(), 15, 1},
    };
    const auto choices = model().recording().loadCaptureSourceChoices(
        {{QStringLiteral("Cart"), QStringLiteral("https://shop.example/cart")}});

    const QList<RecordingSourceOption> windows = choices.value(RecordingSourceKind::window);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].key, QStringLiteral("window:Chromium:Cart - Shop - Chromium"));
    EXPECT_EQ(windows[0].label, QStringLiteral("Chromium · Cart - Shop - Chromium"));
    EXPECT_EQ(windows[0].suggestion, QStringLiteral("Cart"));
    EXPECT_EQ(windows[1].suggestion, QStringLiteral("Mail"));

    const QList<RecordingSourceOption> screens = choices.value(RecordingSourceKind::screen);
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].key, QStringLiteral("display:screen-0"));
    EXPECT_EQ(screens[0].label, QStringLiteral("Main Screen · 1920×1080"));

    QStringList apps;
    for (const RecordingSourceOption &option : choices.value(RecordingSourceKind::app))
        apps.append(option.label);
    // By name regardless of case; browsers, windowless and own left out.
    EXPECT_EQ(apps, QStringList({"Blender", "gedit"}));

    const QList<RecordingSourceOption> tabs = choices.value(RecordingSourceKind::tab);
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs.first().key, QStringLiteral("window:Chromium:Cart"));

    // Nothing listable: the screens come from Qt, the rest is empty.
    capture.loadError = QStringLiteral("no X");
    const auto fallback = model().recording().loadCaptureSourceChoices();
    EXPECT_TRUE(fallback.value(RecordingSourceKind::window).isEmpty());
    EXPECT_TRUE(fallback.value(RecordingSourceKind::app).isEmpty());
    EXPECT_TRUE(fallback.value(RecordingSourceKind::tab).isEmpty());
    qsizetype named = 0;
    for (const QScreen *screen : QGuiApplication::screens())
        named += screen->name().isEmpty() ? 0 : 1;
    EXPECT_EQ(fallback.value(RecordingSourceKind::screen).size(), named);
}

TEST_F(MenuBarModel, ANewProjectIsActiveAndStoredWithItsChoices)
{
    AppModel &m = model();
    NewProjectChoices blank;
    blank.name = QStringLiteral(" \n\t ");
    const Project unnamed = m.projectsController().createProject(blank);
    EXPECT_EQ(unnamed.name, QStringLiteral("My Project"));

    NewProjectChoices choices;
    choices.name = QStringLiteral("  Shop  ");
    choices.source = RecordingSourceOption{QStringLiteral("display:screen-0"),
                                           QStringLiteral("Main Screen"), QString()};
    const Project shop = m.projectsController().createProject(choices);
    EXPECT_EQ(shop.name, QStringLiteral("Shop"));
    EXPECT_EQ(shop.sourceKey, QStringLiteral("display:screen-0"));
    EXPECT_EQ(m.library().activeProjectID(), shop.id);
    const QList<Project> stored = store->loadProjects();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1], shop);

    m.projectsController().setIssueTracker(IssueProvider::github, shop.id);
    EXPECT_EQ(m.library().projectWithID(shop.id)->issueProvider, IssueProvider::github);
    m.projectsController().setIssueTracker(std::nullopt, shop.id);
    EXPECT_FALSE(m.library().projectWithID(shop.id)->issueProvider);
    // An unknown project changes nothing.
    m.projectsController().setIssueTracker(IssueProvider::jira, QUuid::createUuid());
    EXPECT_EQ(store->loadProjects(), m.library().projects());
}

TEST_F(MenuBarModel, SelectingACaptureSelectsItsSessionAndProject)
{
    const Project project = makeProject(QStringLiteral("Shop"));
    const Session session =
        writeSession(QStringLiteral("S"), QDateTime::currentDateTimeUtc(), project.id);
    AppModel &m = model();
    m.library().setProjects({makeProject(QStringLiteral("First")), project});
    m.library().setSessions({session});
    const BugCapture capture = addCapture(session, 1);
    QSignalSpy bugsWindow(&m, &AppModel::bugsWindowRequested);

    m.bugList().revealBug(capture);
    EXPECT_EQ(m.bugList().selectedProjectID(), project.id);
    EXPECT_EQ(m.bugList().selectedSessionID(), session.id);
    EXPECT_EQ(m.bugList().selectedBugID(), capture.id);
    EXPECT_EQ(bugsWindow.size(), 1);

    // A capture of an unknown session selects no project.
    BugCapture orphan = capture;
    orphan.id = QUuid::createUuid();
    orphan.sessionID = QUuid::createUuid();
    m.bugList().selectBug(orphan);
    EXPECT_FALSE(m.bugList().selectedProjectID());
    EXPECT_EQ(m.bugList().selectedBugID(), orphan.id);
}
