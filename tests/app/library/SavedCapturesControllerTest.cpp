// The saved-capture panel's side over a library in a temporary folder, with
// the filing, hand-off, analysis and agent scan controllers of a model made
// with fakes of its services: where a confirmed capture is sent (filed or
// handed off, and what that leaves), what the panel is offered, and
// dictation whose microphone cannot be opened.

#include "app/library/SavedCapturesController.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "app/problems/ProblemsController.h"
#include "storage/KeychainStore.h"
#include "support/FakeHttpServer.h"
#include "support/ModelFixture.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix;
using Key = FixableProblem::Key;
using test::FakeResponse;

namespace {

class SavedCapturesControllerTest : public test::ModelFixture
{
protected:
    SavedCapturesControllerTest()
    {
        configureProvider();
        Project project = makeProject("Shop");
        project.issueRepository = QStringLiteral("o/r");
        session = writeSession("saved", clock.now(), project.id);
        capture = writeCapture(session, 4, BugStatus::savedForLater(), true);
        model().library().setProjects({project});
        model().library().setSessions({session});
        model().library().setWholeBugs({capture});
        model().agentScan().setAgentScanner([this] {
            ++scans;
            return agents;
        });

        KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
        settings.setGithubAPIBase(github.baseUrl().toString());
        github.route("POST", "/repos/o/r/issues", [this](const test::RecordedRequest &) {
            if (filingError)
                return FakeResponse::json(401, R"({"message":"Bad credentials"})");
            return FakeResponse::json(201, R"({"number":12,"title":"t",
                "html_url":"https://github.com/o/r/issues/12"})");
        });
    }

    // The scan runs on a thread of its own and reads this fixture's agents,
    // so it must be over before the fixture goes.
    ~SavedCapturesControllerTest() override
    {
        test::waitFor([this] { return !model().agentScan().agentScanRunning(); });
    }

    std::unique_ptr<SavedCapturesController> makeController(SpeechEngines *withSpeech)
    {
        AppModel &m = model();
        return std::make_unique<SavedCapturesController>(
            m.library(), m.fixableProblems(), m.captureEvents(), m.filing(), m.agentScan(),
            m.handoff(), m.analysis(), *store, settings, withSpeech, [this] { return devices; },
            timers, clock, &savedToasts);
    }

    BugCapture stored() { return *model().library().bug(capture.id); }
    bool hasProblem(Key key) { return model().fixableProblems().problems().contains(key); }

    void confirm()
    {
        BugCapture confirmed = stored();
        confirmed.report = BugReport{};
        confirmed.report->outcome = ReportOutcome::confirmed;
        model().library().updateBug(confirmed);
    }

    void send(CaptureAction action)
    {
        saved->performSavedCaptureAction(capture.id, QStringLiteral("note"), action,
                                         CaptureEvidence{}, {}, std::nullopt);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : savedToasts.shown)
            titles.append(toast.title);
        return titles;
    }

    // Lets the agent scan the panel asked for finish.
    void finishScan()
    {
        ASSERT_TRUE(test::waitFor([this] { return !model().agentScan().agentScanRunning(); }));
    }

    test::FakeHttpServer github;
    std::optional<QString> filingError;
    QList<AgentCLI> agents;
    std::atomic<int> scans = 0;
    QList<AudioInputDevices::Device> devices;
    test::ToastRecorder savedToasts;
    Session session;
    BugCapture capture;
    std::unique_ptr<SavedCapturesController> saved = makeController(&speech);
};

} // namespace

TEST_F(SavedCapturesControllerTest, AConfirmedCaptureIsFiledOrHandedOffAndLeavesTheKeptList)
{
    struct Case
    {
        const char *name;
        CaptureAction action;
        bool handoffBegins;
        std::optional<QString> filingError;
        BugStatus::State after;
        const char *toast;
    };
    const Case cases[] = {
        {"a hand-off that began", CaptureAction::fix, true, {}, BugStatus::State::analyzed, ""},
        {"a hand-off that did not begin",
         CaptureAction::fix,
         false,
         {},
         BugStatus::State::savedForLater,
         ""},
        {"a filed issue",
         CaptureAction::issue,
         true,
         {},
         BugStatus::State::analyzed,
         "Issue created"},
        {"a filing that failed", CaptureAction::issue, true, QStringLiteral("Bad credentials"),
         BugStatus::State::savedForLater, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BugCapture fresh = capture;
        // Amp is not connected: a hand-off to its orbs is refused.
        if (!c.handoffBegins)
            fresh.fixTarget = FixTarget::ampOrbs();
        model().library().setWholeBugs({fresh});
        model().fixableProblems().setProblems({});
        savedToasts.shown.clear();
        filingError = c.filingError;
        const qsizetype filingsBefore = github.requestCount();
        confirm();

        send(c.action);
        const bool fix = c.action == CaptureAction::fix;
        ASSERT_TRUE(test::waitFor(
            [&] { return fix || hasProblem(Key::github) || !savedToasts.shown.isEmpty(); }));
        EXPECT_TRUE(test::waitFor([&] { return stored().status.state() == c.after; }));

        const bool handedOff = stored().handoff.has_value() || hasProblem(Key::fix);
        EXPECT_EQ(handedOff, fix);
        EXPECT_EQ(stored().handoff.has_value(), fix && c.handoffBegins);
        EXPECT_EQ(github.requestCount() - filingsBefore, fix ? 0 : 1);
        EXPECT_EQ(stored().status.state(), c.after);
        EXPECT_EQ(stored().comment, "note");
        EXPECT_EQ(hasProblem(Key::github), c.filingError.has_value());
        EXPECT_TRUE(model().analysis().analysisPending().isEmpty()) << "a report is there";
        if (*c.toast) {
            ASSERT_EQ(toastTitles(), QStringList{c.toast});
            EXPECT_EQ(savedToasts.shown.last().subtitle, "https://github.com/o/r/issues/12");
        } else {
            EXPECT_TRUE(savedToasts.shown.isEmpty());
        }
    }
}

TEST_F(SavedCapturesControllerTest, ThePanelOffersTheAgentsFoundAndAMicrophoneThatIsThere)
{
    for (const char *id : {"codex", "claude"}) {
        AgentCLI found = *AgentCLI::find(QString::fromLatin1(id));
        found.path = QStringLiteral("/usr/bin/") + found.id;
        agents.append(found);
    }
    model().agentScan().warmUpAgentScan(clock.now());
    finishScan();
    devices = {{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone")}};
    settings.setAnalysisAgentID(QStringLiteral("claude"));
    const FixTarget codex = FixTarget::local(QStringLiteral("codex"));
    const FixTarget claude = FixTarget::local(QStringLiteral("claude"));
    struct Case
    {
        const char *name;
        std::optional<FixTarget> stored;
        QString microphone;
        std::optional<FixTarget> target;
        std::optional<QString> chosenMicrophone;
    };
    const Case cases[] = {
        {"the stored target, offered", codex, "usb-mic", codex, QStringLiteral("usb-mic")},
        {"a stored target not offered", FixTarget::shell(), "gone-mic", claude, std::nullopt},
        {"nothing stored", std::nullopt, "", claude, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        capture.fixTarget = c.stored;
        model().library().setWholeBugs({capture});
        settings.setDictationMicrophoneUID(c.microphone);
        // The last scan has gone stale by now.
        clock.advance(AgentScanController::agentScanFreshness + 1);

        const int scansBefore = scans.load();
        const auto state = saved->makeSavedCaptureState(capture);

        EXPECT_EQ(state->fixTargets(), (QList<FixTarget>{codex, claude}));
        EXPECT_EQ(state->fixTarget(), c.target);
        EXPECT_EQ(state->microphones(), devices);
        EXPECT_EQ(state->microphoneUID(), c.chosenMicrophone);
        // The scan may end before the panel is back: it is counted once done.
        finishScan();
        EXPECT_EQ(scans.load(), scansBefore + 1) << "each panel asks for a fresh scan";
    }
    EXPECT_EQ(scans.load(), 4);
}

TEST_F(SavedCapturesControllerTest, ADictationWhoseMicrophoneFailsEndsAndCanBeTriedAgain)
{
    auto state = saved->makeSavedCaptureState(capture);
    speech.voiceNotes.failReason = QStringLiteral("No microphone");
    saved->toggleSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return !state->isDictating(); }));
    EXPECT_EQ(speech.voiceNotes.starts, 1);

    // Nothing is left claiming the panel: the next press records.
    speech.voiceNotes.failReason.reset();
    int sends = 0;
    state->onDictationSend = [&sends] { ++sends; };
    saved->toggleSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return speech.voiceNotes.starts == 2; }));
    ASSERT_TRUE(state->isDictating());
    const QString recording = *speech.voiceNotes.path;
    EXPECT_EQ(QFileInfo(recording).absolutePath(), *store->bugFolderPath(capture, session));

    speech.voiceNotes.transcript = QStringLiteral("and it stays grey");
    state->setSendWhenDictationEnds(true);
    saved->stopSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return sends == 1; }));
    EXPECT_TRUE(state->note().endsWith("and it stays grey"));
    EXPECT_FALSE(QFileInfo::exists(recording)) << "the dictation's audio is not kept";
}

TEST_F(SavedCapturesControllerTest, WithoutSpeechThereIsNoDictation)
{
    const auto mute = makeController(nullptr);
    auto state = mute->makeSavedCaptureState(capture);
    mute->toggleSavedCaptureDictation(*state);
    EXPECT_FALSE(state->isDictating());
    EXPECT_EQ(speech.voiceNotes.starts, 0);
}
