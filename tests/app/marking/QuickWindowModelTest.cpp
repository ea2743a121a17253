// The model's side of the quick capture window: the fix targets offered and
// preselected, the state a new window starts from, pasted screenshots and
// dictation into a window.

#include "support/ModelFixture.h"

#include "app/analysis/AgentScanController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/narration/NarrationController.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Takes the shared pool's every thread while it lives, so work sent there
// waits until it goes.
class HeldPool
{
public:
    HeldPool() : m_pool(QThreadPool::globalInstance()), m_limit(m_pool->maxThreadCount())
    {
        m_pool->setMaxThreadCount(1);
        m_pool->reserveThread();
    }
    ~HeldPool()
    {
        m_pool->releaseThread();
        m_pool->setMaxThreadCount(m_limit);
    }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

private:
    QThreadPool *m_pool;
    int m_limit;
};

class QuickWindowModel : public test::ModelFixture
{
protected:
    // The agents the scan finds, by id.
    void install(const QStringList &ids)
    {
        model().agentScan().setAgentScanner([ids] {
            QList<AgentCLI> found;
            for (const QString &id : ids) {
                if (const AgentCLI *agent = AgentCLI::find(id)) {
                    AgentCLI copy = *agent;
                    copy.path = "/usr/bin/" + id;
                    found.append(copy);
                }
            }
            return found;
        });
        model().agentScan().warmUpAgentScan(clock.now().addSecs(3600));
        ASSERT_TRUE(test::waitFor([this] { return !model().agentScan().agentScanRunning(); }));
    }

    void activate(std::optional<FixTarget> target, CaptureAction action = CaptureAction::issue)
    {
        Project project = makeProject("Shop");
        project.fixTarget = target;
        project.defaultAction = action;
        model().library().setProjects({project});
        model().library().setActiveProjectID(project.id);
    }

    // A capture with a session on disk, not recording.
    BugCapture capture(qint64 number = 1)
    {
        const Session session = writeSession("Session", clock.now());
        model().library().setSessions({session});
        return addCapture(session, number);
    }
};

TEST_F(QuickWindowModel, DefaultFixTargetPrecedence)
{
    struct Case
    {
        const char *name;
        QStringList installed;
        bool amp;
        std::optional<FixTarget> project;
        QString remembered;
        QString analysisAgent;
        std::optional<FixTarget> chosen;
    };
    const Case cases[] = {
        {"the project's target wins",
         {"claude", "codex"},
         true,
         FixTarget::local("codex"),
         "amp-orbs",
         "claude",
         FixTarget::local("codex")},
        {"the project's target is not offered: the remembered one",
         {"claude"},
         true,
         FixTarget::local("codex"),
         "amp-orbs",
         "claude",
         FixTarget::ampOrbs()},
        {"nothing remembered: the analysis agent",
         {"claude", "codex"},
         true,
         std::nullopt,
         "",
         "codex",
         FixTarget::local("codex")},
        {"remembered text unreadable",
         {"claude", "codex"},
         false,
         std::nullopt,
         "local:",
         "codex",
         FixTarget::local("codex")},
        {"remembered target gone: the first offered",
         {"claude"},
         false,
         std::nullopt,
         "local:codex",
         "",
         FixTarget::local("claude")},
        {"nothing offered",
         {},
         false,
         FixTarget::local("codex"),
         "amp-orbs",
         "codex",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setAmpCLIPath(c.amp ? "/usr/bin/amp" : "");
        settings.setQuickWindowLastFixTarget(c.remembered);
        settings.setAnalysisAgentID(c.analysisAgent);
        install(c.installed);
        activate(c.project);
        const QList<FixTarget> offered = model().marking().fixTargetChoices().targets;
        EXPECT_EQ(model().marking().defaultFixTarget(offered), c.chosen);
    }
}

TEST_F(QuickWindowModel, ANewWindowStartsFromTheProjectAndTheUsersChoices)
{
    settings.setAmpCLIPath("/usr/bin/amp");
    settings.setDictationMicrophoneUID("usb-mic");
    install({"claude", "codex"});
    activate(FixTarget::local("codex"), CaptureAction::fix);
    model().marking().setMicrophoneLister([] {
        return QList<AudioInputDevices::Device>{{"built-in", "Built-in"}, {"usb-mic", "USB"}};
    });
    model().narration().setHandsFreeActive(true);
    const BugCapture bug = capture();

    const auto state = model().marking().newQuickCaptureState(bug.id, bug.number, 30);
    EXPECT_EQ(state->fixTargets(),
              (QList<FixTarget>{FixTarget::ampOrbs(), FixTarget::local("claude"),
                                FixTarget::local("codex")}));
    EXPECT_EQ(state->selection(), (QuickActionSelection{CaptureAction::fix, false}));
    EXPECT_EQ(state->defaultSelection(), state->selection());
    EXPECT_EQ(state->fixTarget(), FixTarget::local("codex"));
    EXPECT_EQ(state->defaultFixTarget(), state->fixTarget());
    EXPECT_EQ(state->microphones().size(), 2);
    EXPECT_EQ(state->microphoneUID(), "usb-mic");
    EXPECT_TRUE(state->dictatesOnOpen());

    // A microphone that is not connected any more is no choice.
    settings.setDictationMicrophoneUID("gone");
    EXPECT_FALSE(model().marking().newQuickCaptureState(bug.id, 1, 30)->microphoneUID());

    // Nothing installed and no Amp: nothing offered, nothing chosen.
    resetModel();
    settings.setAmpCLIPath("");
    install({});
    const auto bare = model().marking().newQuickCaptureState(bug.id, 1, 30);
    EXPECT_TRUE(bare->fixTargets().isEmpty());
    EXPECT_FALSE(bare->fixTarget());
}

TEST_F(QuickWindowModel, TheMicrophoneChoiceIsStoredAndTheProjectDefaultsFollowTheProject)
{
    install({"claude"});
    activate(std::nullopt, CaptureAction::saveForLater);
    const BugCapture bug = capture();
    const auto state = model().marking().newQuickCaptureState(bug.id, 1, 30);
    const QuickWindowActions actions = model().marking().makeQuickWindowActions();

    actions.selectMicrophone(*state, std::nullopt);
    EXPECT_EQ(settings.dictationMicrophoneUID(), "");
    EXPECT_FALSE(state->microphoneUID());
    actions.selectMicrophone(*state, QString("usb-mic"));
    EXPECT_EQ(settings.dictationMicrophoneUID(), "usb-mic");
    EXPECT_EQ(state->microphoneUID(), "usb-mic");

    Project other = makeProject("Admin");
    other.defaultAction = CaptureAction::fix;
    model().library().setProjects({model().library().projects().first(), other});
    model().library().setActiveProjectID(other.id);
    EXPECT_EQ(actions.activeProjectID(), other.id);
    const std::optional<QuickProjectDefaults> defaults = actions.projectDefaults(*state);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->action, CaptureAction::fix);
    EXPECT_TRUE(defaults->context.endsWith("Admin")) << defaults->context.toStdString();
    EXPECT_EQ(defaults->fixTarget, FixTarget::local("claude"));
}

TEST_F(QuickWindowModel, PastedScreenshotsAreNumberedOnFromTheCapturesList)
{
    BugCapture bug = capture();
    bug.pastedImageFileNames = {"pasted-1.png", "pasted-2.png"};
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QStringList written = model().marking().savePastedScreenshots({red, QImage(), red}, bug);
    // The picture that cannot be written keeps its number.
    EXPECT_EQ(written, (QStringList{"pasted-3.png", "pasted-5.png"}));
    const QString folder = *store->bugFolderPath(bug, *model().library().session(bug.sessionID));
    ASSERT_TRUE(test::waitFor([&folder] {
        return QFileInfo::exists(folder + "/pasted-3.png") &&
               QFileInfo::exists(folder + "/pasted-5.png");
    }));
    EXPECT_EQ(QImage(folder + "/pasted-5.png").pixelColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(folder + "/pasted-4.png"));

    BugCapture orphan = bug;
    orphan.sessionID = QUuid::createUuid();
    EXPECT_TRUE(model().marking().savePastedScreenshots({red}, orphan).isEmpty());
    EXPECT_TRUE(model().marking().savePastedScreenshots({}, bug).isEmpty());
}

TEST_F(QuickWindowModel, TheCommitWritesPastedScreenshotsIntoTheCapture)
{
    const BugCapture bug = capture();
    const auto state = model().marking().quickCaptureState(bug.id, bug.number, 30);
    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    state->appendPastedImage(blue);
    state->setNote("  Crash on save \n");
    model().marking().commitQuickCapture(*state);
    const BugCapture committed = *model().library().bug(bug.id);
    EXPECT_EQ(committed.pastedImageFileNames, QStringList{"pasted-1.png"});
    EXPECT_EQ(committed.comment, "Crash on save");
    EXPECT_EQ(
        readCapture(committed, *model().library().session(bug.sessionID))->pastedImageFileNames,
        QStringList{"pasted-1.png"});
}

TEST_F(QuickWindowModel, APastedScreenshotIsEncodedOffTheMainThread)
{
    const BugCapture bug = capture();
    const QString folder = *store->bugFolderPath(bug, *model().library().session(bug.sessionID));
    const auto state = model().marking().quickCaptureState(bug.id, bug.number, 30);
    QImage screen(2560, 1440, QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    state->appendPastedImage(screen);
    {
        // With every pool thread taken, work sent to the pool waits.
        HeldPool held;
        model().marking().commitQuickCapture(*state);
        EXPECT_EQ(model().library().bug(bug.id)->pastedImageFileNames, QStringList{"pasted-1.png"});
        EXPECT_FALSE(QFileInfo::exists(folder + "/pasted-1.png"));
    }
    ASSERT_TRUE(test::waitFor([&folder] { return QFileInfo::exists(folder + "/pasted-1.png"); }));
    EXPECT_EQ(QImage(folder + "/pasted-1.png").size(), QSize(2560, 1440));
}

TEST_F(QuickWindowModel, AScreenshotThatCannotBeWrittenLeavesTheCapture)
{
    BugCapture bug = capture();
    const QString folder = *store->bugFolderPath(bug, *model().library().session(bug.sessionID));
    // A folder where the picture's file would go: the write fails.
    ASSERT_TRUE(QDir().mkpath(folder + "/pasted-2.png"));
    bug.pastedImageFileNames = {"pasted-1.png"};
    model().library().updateBug(bug);
    const auto state = model().marking().quickCaptureState(bug.id, bug.number, 30);
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    state->appendPastedImage(red);
    state->appendPastedImage(red);
    model().marking().commitQuickCapture(*state);
    ASSERT_TRUE(test::waitFor([this, &bug] {
        return model().library().bug(bug.id)->pastedImageFileNames ==
               QStringList{"pasted-1.png", "pasted-3.png"};
    }));
    EXPECT_TRUE(QFileInfo::exists(folder + "/pasted-3.png"));
    EXPECT_EQ(readCapture(bug, *model().library().session(bug.sessionID))->pastedImageFileNames,
              (QStringList{"pasted-1.png", "pasted-3.png"}));
}

TEST_F(QuickWindowModel, DictationMirrorsTheTranscriptAndAppendsItOnStop)
{
    install({});
    const BugCapture bug = capture();
    const auto state = model().marking().newQuickCaptureState(bug.id, 1, 30);
    state->setNote("Crash");
    int sends = 0;
    state->setOnDictationSend([&sends] { ++sends; });
    const QuickWindowActions actions = model().marking().makeQuickWindowActions();

    actions.toggleDictation(*state);
    ASSERT_TRUE(test::waitFor([this] { return speech.voiceNotes.starts == 1; }));
    EXPECT_TRUE(state->isDictating());
    EXPECT_TRUE(speech.voiceNotes.path->endsWith("/dictation.m4a"));
    speech.voiceNotes.live = "on save";
    ASSERT_TRUE(test::waitFor([&] {
        timers.advance(0.12);
        return state->dictationText() == "on save";
    }));

    speech.voiceNotes.transcript = "on save please";
    actions.toggleDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return state->note() == "Crash on save please"; }));
    EXPECT_FALSE(state->isDictating());
    EXPECT_EQ(state->dictationText(), "");
    EXPECT_TRUE(state->dictationReady());
    // A toggled dictation never sends by itself, and keeps no audio.
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(QFileInfo::exists(
        *store->bugFolderPath(bug, *model().library().session(bug.sessionID)) + "/dictation.m4a"));

    // Hold to dictate: the capture is sent once the transcript is in.
    actions.holdDictation(*state, true);
    ASSERT_TRUE(test::waitFor([this] { return speech.voiceNotes.starts == 2; }));
    speech.voiceNotes.transcript = "twice";
    actions.holdDictation(*state, false);
    ASSERT_TRUE(test::waitFor([&] { return sends == 1; }));
    EXPECT_EQ(state->note(), "Crash on save please twice");

    // A toggle clears what an earlier hold left set.
    actions.toggleDictation(*state);
    EXPECT_FALSE(state->sendWhenDictationEnds());
}

TEST_F(QuickWindowModel, AFailedStartSaysSoAndAReleasedTargetEndsTheRun)
{
    install({});
    const BugCapture bug = capture();
    auto state = model().marking().newQuickCaptureState(bug.id, 1, 30);
    const QuickWindowActions actions = model().marking().makeQuickWindowActions();

    speech.voiceNotes.failReason = "No microphone input available.";
    actions.holdDictation(*state, true);
    ASSERT_TRUE(test::waitFor([&] { return !state->isDictating(); }));
    EXPECT_FALSE(state->sendWhenDictationEnds());
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Dictation failed");
    EXPECT_EQ(toasts.shown.last().subtitle, "No microphone input available.");

    speech.voiceNotes.failReason.reset();
    actions.toggleDictation(*state);
    ASSERT_TRUE(test::waitFor(
        [this] { return speech.voiceNotes.current.status == VoiceNoteEngine::Status::recording; }));
    // The window closes: nobody takes the text, and the recorder stops.
    state.reset();
    ASSERT_TRUE(test::waitFor([&] {
        timers.advance(0.12);
        return speech.voiceNotes.current.status != VoiceNoteEngine::Status::recording;
    }));
    EXPECT_EQ(speech.voiceNotes.cancels, 1);
}

} // namespace
