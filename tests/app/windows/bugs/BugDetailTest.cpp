#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "ports/BugsWindowCollaborators.h"
#include "ports/PlayerFakeBackend.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/detail/BugDetailController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeMediaBackend;

namespace {

class BugDetail : public test::ModelFixture
{
protected:
    // A capture with a clip of the given length, stored and in the model.
    BugCapture storedCapture(double clipLength = 60)
    {
        project = makeProject(QStringLiteral("Shop"));
        session = writeSession(QStringLiteral("Checkout run"), clock.now(), project.id);
        model().library().setProjects({project});
        model().library().setSessions({session});
        BugCapture capture = writeCapture(session, 12, BugStatus::analyzed(), true);
        capture.clip->durationSeconds = clipLength;
        capture.clip->markOffset = 40;
        model().library().setWholeBugs({capture});
        return capture;
    }

    BugDetailController &detail(const QUuid &id)
    {
        auto fake = std::make_unique<FakeMediaBackend>();
        backend = fake.get();
        BugDetailController::Hooks hooks;
        hooks.openUrl = [this](const QUrl &url) { opened.append(url); };
        hooks.showIssueSettings = [this](ProjectSection section) {
            issueSettingsShown.append(section);
        };
        port = std::make_unique<ModelBugsPort>(model());
        controller = std::make_unique<BugDetailController>(
            test::detailCollaborators(model(), *port), id,
            std::make_unique<PlayerController>(std::move(fake), clock), hooks);
        return *controller;
    }

    static void setWindow(BugCapture &capture, const QString &start, const QString &end)
    {
        if (!capture.report)
            capture.report = BugReport{};
        capture.report->bugWindow = BugWindow{start, end};
    }

    Project project;
    Session session;
    FakeMediaBackend *backend = nullptr;
    std::unique_ptr<ModelBugsPort> port;
    std::unique_ptr<BugDetailController> controller;
    QList<QUrl> opened;
    QList<ProjectSection> issueSettingsShown;
};

Annotation annotationAt(double time, bool withShape, QString note = {})
{
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.time = time;
    annotation.note = std::move(note);
    if (withShape) {
        AnnotationShape shape;
        shape.id = QUuid::createUuid();
        shape.points = {{0.1, 0.1}, {0.2, 0.2}};
        shape.colorHex = QStringLiteral("FF3B30");
        shape.lineWidth = 5;
        annotation.shapes = {shape};
    }
    annotation.createdAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    return annotation;
}

TEST_F(BugDetail, TitleAndSubtitle)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    EXPECT_EQ(view.title(), "Item #12");
    capture.report = BugReport{};
    model().library().updateBug(capture);
    EXPECT_EQ(view.title(), "Bug #12") << "an empty report title shows the display title";
    capture.report->title = QStringLiteral("Total ignores the coupon");
    model().library().updateBug(capture);
    EXPECT_EQ(view.title(), "Total ignores the coupon");
    const QString subtitle = view.subtitle();
    EXPECT_TRUE(subtitle.startsWith("Bug #12 · ")) << subtitle.toStdString();
    EXPECT_TRUE(subtitle.endsWith(" · Checkout run")) << subtitle.toStdString();

    auto &gone = detail(QUuid::createUuid());
    EXPECT_FALSE(gone.bug());
    EXPECT_TRUE(gone.title().isEmpty());
}

TEST_F(BugDetail, TheColumnShowsTheClipTheSavingBannerOrNoRecording)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    EXPECT_EQ(view.columnState(), BugDetailController::ColumnState::playable);

    capture.clip.reset();
    capture.status = BugStatus::saving();
    model().library().updateBug(capture);
    settings.setPostRollSeconds(7.9);
    EXPECT_EQ(view.columnState(), BugDetailController::ColumnState::saving);
    EXPECT_EQ(view.savingText(), "Saving recording… (waiting 7 s of post-roll)");

    capture.status = BugStatus::failed(QStringLiteral("export failed"));
    model().library().updateBug(capture);
    EXPECT_EQ(view.columnState(), BugDetailController::ColumnState::noRecording);
}

TEST_F(BugDetail, TheEffectiveTrimOpensOnTheBugMoment)
{
    struct Case
    {
        double clip;
        QString start, end;
        std::optional<double> trimStart, trimEnd;
        TimeRange expected;
    };
    const Case cases[] = {
        {60, "0:20", "0:30", {}, {}, {16, 34}},
        {60, "0:02", "0:58", {}, {}, {0, 60}}, // widened: longer than 58 s
        {60, "0:10", "0:10", {}, {}, {0, 60}}, // no window
        {60, "1:10", "0:50", {}, {}, {0, 60}},
        {60, "later", "0:50", {}, {}, {0, 60}},
        {8, "0:06", "0:07", {}, {}, {2, 8}}, // exactly 2 s short of the clip
        {3, "0:01", "0:02", {}, {}, {0, 3}},
        {60, "0:20", "0:30", -1.0, 75.0, {0, 60}}, // stored, clamped
        {60, "0:20", "0:30", 5.0, {}, {16, 34}},   // only a start stored: untrimmed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toStdString() + "–" + c.end.toStdString());
        BugCapture capture = storedCapture(c.clip);
        setWindow(capture, c.start, c.end);
        capture.trimStart = c.trimStart;
        capture.trimEnd = c.trimEnd;
        model().library().updateBug(capture);
        auto &view = detail(capture.id);
        EXPECT_EQ(view.effectiveTrim(), c.expected);
    }
}

TEST_F(BugDetail, LoadingTheClipPutsThePlayheadOnTheTrimStartOnce)
{
    BugCapture capture = storedCapture();
    setWindow(capture, QStringLiteral("0:20"), QStringLiteral("0:30"));
    model().library().updateBug(capture);
    auto &view = detail(capture.id);
    view.loadPlayer();
    EXPECT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(view.player().trimStart(), 16);
    EXPECT_EQ(view.player().trimEnd(), 34);
    EXPECT_EQ(view.player().currentTime(), 16);

    // Coming back (another layout) keeps the playhead and the file.
    view.player().seek(20, true);
    view.loadPlayer();
    EXPECT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(view.player().currentTime(), 20);
}

TEST_F(BugDetail, DraggingATrimHandleStoresOnceOnRelease)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    view.loadPlayer();
    view.trimChanged(5, 50);
    view.trimChanged(6, 50.2);
    EXPECT_EQ(view.player().trimStart(), 6);
    EXPECT_EQ(view.effectiveTrim(), (TimeRange{6, 50.2}));
    EXPECT_FALSE(readCapture(capture, session)->trimStart) << "nothing stored while dragging";

    view.trimEnded();
    EXPECT_FALSE(view.liveTrim());
    const auto stored = readCapture(capture, session);
    EXPECT_EQ(stored->trimStart, 6);
    EXPECT_EQ(stored->trimEnd, 50.2);
    EXPECT_EQ(view.player().trimEnd(), 50.2);

    // A release without a drag stores nothing.
    capture = *model().library().bug(capture.id);
    capture.trimStart = 1;
    model().library().updateBug(capture);
    view.trimEnded();
    EXPECT_EQ(model().library().bug(capture.id)->trimStart, 1);
}

TEST_F(BugDetail, TheTrimToggleNamesWhatItWillDo)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    EXPECT_FALSE(view.trimToggle()) << "no bug window, no toggle";
    setWindow(capture, QStringLiteral("0:20"), QStringLiteral("0:30"));
    model().library().updateBug(capture);
    view.loadPlayer();

    EXPECT_EQ(view.trimToggle()->label, "Full clip");
    view.player().seek(25, true);
    view.toggleTrim();
    EXPECT_EQ(readCapture(capture, session)->trimStart, 0);
    EXPECT_EQ(readCapture(capture, session)->trimEnd, 60);
    EXPECT_EQ(view.player().currentTime(), 25) << "showing the whole clip leaves the playhead";
    EXPECT_EQ(view.trimToggle()->label, "Trim to bug");
    EXPECT_EQ(view.trimToggle()->symbol, "scissors");

    view.toggleTrim();
    EXPECT_EQ(view.player().trimStart(), 16);
    EXPECT_EQ(view.player().trimEnd(), 34);
    EXPECT_EQ(view.player().currentTime(), 16);
    EXPECT_EQ(view.trimToggle()->label, "Full clip");

    // Ranges within 0.1 s of both ends show the clip whole.
    for (const auto &[start, end, label] :
         {std::tuple{0.05, 59.95, "Trim to bug"}, std::tuple{0.2, 60.0, "Full clip"}}) {
        view.trimChanged(start, end);
        EXPECT_EQ(view.trimToggle()->label, QString::fromLatin1(label));
    }

    // A window the clip does not reach has nothing to trim to.
    setWindow(capture, QStringLiteral("1:10"), QStringLiteral("1:20"));
    model().library().updateBug(capture);
    EXPECT_FALSE(view.trimToggle());
}

TEST_F(BugDetail, JumpToMarkPausesThreeSecondsBefore)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    view.loadPlayer();
    backend->becomeReady(60);
    view.player().play();
    view.jumpToMark();
    EXPECT_FALSE(view.player().isPlaying());
    EXPECT_EQ(view.player().currentTime(), 37);
    capture.clip->markOffset = 2;
    model().library().updateBug(capture);
    view.jumpToMark();
    EXPECT_EQ(view.player().currentTime(), 0);
}

TEST_F(BugDetail, DrawingReopensAStoredDrawingNearThePlayhead)
{
    BugCapture capture = storedCapture();
    const Annotation noteOnly = annotationAt(10.0, false, QStringLiteral("just a note"));
    const Annotation drawn = annotationAt(10.0, true);
    capture.annotations = {noteOnly, drawn};
    model().library().updateBug(capture);
    auto &view = detail(capture.id);
    view.loadPlayer();
    backend->becomeReady(60);

    view.player().seek(10.25, true);
    view.player().play();
    view.startAnnotation();
    EXPECT_FALSE(view.player().isPlaying());
    ASSERT_TRUE(view.editor());
    EXPECT_EQ(view.editor()->annotationID(), drawn.id) << "the one without shapes is skipped";
    EXPECT_EQ(view.editor()->time(), 10.0);

    view.player().seek(10.5, true);
    view.startAnnotation();
    EXPECT_FALSE(view.editor()->annotationID());
    EXPECT_EQ(view.editor()->time(), 10.5);

    // Saving a new drawing keeps the stored ones and the order of time.
    view.player().seek(5, true);
    view.startAnnotation();
    view.editor()->drag({0.2, 0.2}, {0.6, 0.7});
    view.editor()->endDrag({0.2, 0.2}, {0.6, 0.7});
    view.saveAnnotation();
    EXPECT_FALSE(view.editor());
    auto stored = readCapture(capture, session)->annotations;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].time, 5);
    EXPECT_EQ(stored[1].id, noteOnly.id);
    EXPECT_EQ(stored[2].id, drawn.id);

    // A reopened drawing is replaced where it stands.
    view.player().seek(10.1, true);
    view.startAnnotation();
    view.editor()->setNote(QStringLiteral("second look"));
    view.saveAnnotation();
    stored = readCapture(capture, session)->annotations;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[2].id, drawn.id);
    EXPECT_EQ(stored[2].note, "second look");

    // Cancel stores nothing.
    view.startAnnotation();
    view.editor()->setNote(QStringLiteral("dropped"));
    view.cancelAnnotation();
    EXPECT_FALSE(view.editor());
    EXPECT_EQ(readCapture(capture, session)->annotations[2].note, "second look");
}

TEST_F(BugDetail, EscapeClosesTheInnermostThingFirst)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    using R = BugDetailController::EscapeResult;
    using Context = BugDetailController::EscapeContext;
    struct Case
    {
        const char *name;
        bool editorOpen;
        bool cinema;
        Context context;
        R result;
        bool cinemaAfter;
    };
    const Case cases[] = {
        {"editor", true, true, {false, false, true, true}, R::closedEditor, true},
        {"sheet", true, true, {true, false, true, true}, R::passOn, true},
        {"typing", true, false, {false, true, true, false}, R::passOn, false},
        {"full screen", false, true, {false, false, true, true}, R::leftFullScreen, false},
        {"cinema", false, true, {false, false, true, false}, R::leftCinema, false},
        {"nothing", false, false, {false, false, true, false}, R::passOn, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.cancelAnnotation();
        if (c.editorOpen)
            view.startAnnotation();
        model().setCinemaMode(c.cinema);
        EXPECT_EQ(view.handleEscape(c.context), c.result);
        EXPECT_EQ(model().cinemaMode(), c.cinemaAfter);
        EXPECT_EQ(view.editor() != nullptr, c.editorOpen && c.result == R::passOn);
    }
}

TEST_F(BugDetail, CinemaModeFullScreenAndDoubleClicks)
{
    BugCapture capture = storedCapture();
    auto &view = detail(capture.id);
    view.videoDoubleClicked();
    EXPECT_TRUE(model().cinemaMode());
    view.startAnnotation();
    view.videoDoubleClicked();
    EXPECT_TRUE(model().cinemaMode()) << "a double click while drawing does nothing";
    view.cancelAnnotation();

    EXPECT_TRUE(view.toggleFullScreen(true, false));
    EXPECT_TRUE(model().cinemaMode());
    view.setWindowFullScreen(true);
    EXPECT_TRUE(view.toggleFullScreen(true, true));
    EXPECT_FALSE(model().cinemaMode());
    EXPECT_FALSE(view.toggleFullScreen(false, false)) << "without a window only cinema mode";
    EXPECT_TRUE(model().cinemaMode());

    // Leaving full screen by any means leaves cinema mode.
    view.setWindowFullScreen(true);
    view.setWindowFullScreen(false);
    EXPECT_FALSE(model().cinemaMode());
    EXPECT_FALSE(view.isWindowFullScreen());
}

TEST_F(BugDetail, AFailedFilingNamesTheCapturesTracker)
{
    project = makeProject(QStringLiteral("Shop"));
    project.issueProvider = IssueProvider::gitlab;
    session = writeSession(QStringLiteral("S"), clock.now(), project.id);
    model().library().setProjects({project});
    model().library().setSessions({session});
    BugCapture capture = writeCapture(session, 1, BugStatus::analyzed(), true);
    capture.report = BugReport{};
    capture.report->title = QStringLiteral("Coupon ignored");
    model().library().setWholeBugs({capture});
    auto &view = detail(capture.id);

    QSignalSpy failures(&view, &BugDetailController::issueFailed);
    QSignalSpy busy(&view, &BugDetailController::issueBusyChanged);
    view.createIssue();
    ASSERT_TRUE(test::waitFor([&] { return !view.issueBusy() && busy.size() == 2; }));
    EXPECT_TRUE(busy[0][0].toBool());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "Could not create the GitLab issue");
    EXPECT_FALSE(failures[0][1].toString().isEmpty());
    EXPECT_EQ(view.issueError(), failures[0][1].toString());
    EXPECT_TRUE(opened.isEmpty());

    view.openIntegrationsSettings();
    EXPECT_EQ(model().settingsTab(), SettingsTab::integrations);
    EXPECT_EQ(issueSettingsShown, QList<ProjectSection>{ProjectSection::issues});
}

} // namespace
