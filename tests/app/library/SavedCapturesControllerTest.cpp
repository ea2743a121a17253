// The saved-capture panel's side of the model on its own, over a small
// stand-in for the rest of the model: where a confirmed capture is sent
// (filed or handed off, and what that leaves), what the panel is offered,
// and dictation whose microphone cannot be opened.

#include "app/library/SavedCapturesController.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/SpeechFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"
#include "trackers/github/IssueTrackerError.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The rest of the model as the panel's side sees it: captures and sessions
// in memory, a filing and a hand-off whose outcome the test sets, and a
// record of what was asked.
class FakeSavedCapturesHub final : public SavedCapturesHub
{
public:
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    std::optional<Project> projectForSession(const Session &) const override
    {
        return std::nullopt;
    }
    void replaceBug(const BugCapture &capture) override
    {
        for (BugCapture &kept : captures)
            if (kept.id == capture.id)
                kept = capture;
    }
    void addBug(const BugCapture &capture) override { captures.append(capture); }
    QList<InputEvent> events(const BugCapture &) override { return {}; }
    QStringList installedAgentIDs(const QDateTime &now) override
    {
        scans.append(now);
        return agents;
    }
    QList<AudioInputDevices::Device> microphones() const override { return devices; }
    void reanalyze(const QUuid &id) override { reanalysed.append(id); }
    void startHandoff(const QUuid &id) override
    {
        handedOff.append(id);
        if (!handoffBegins)
            return;
        auto capture = bug(id);
        capture->handoff = HandoffInfo{};
        replaceBug(*capture);
    }
    QCoro::Task<IssueLink> fileIssue(QUuid id) override
    {
        filed.append(id);
        if (filingError)
            throw IssueTrackerError::notConfigured(*filingError);
        co_return IssueLink(link);
    }
    void reportFilingFailure(const QUuid &id, const std::exception_ptr &) override
    {
        filingFailures.append(id);
    }
    void reportCaptureWriteFailure(const QString &, const BugCapture &capture,
                                   const QString &) override
    {
        writeFailures.append(capture.id);
    }

    QList<Session> sessions;
    QList<BugCapture> captures;
    QStringList agents;
    QList<AudioInputDevices::Device> devices;
    bool handoffBegins = true;
    std::optional<QString> filingError;
    IssueLink link;

    QList<QDateTime> scans;
    QList<QUuid> reanalysed;
    QList<QUuid> handedOff;
    QList<QUuid> filed;
    QList<QUuid> filingFailures;
    QList<QUuid> writeFailures;
};

class SavedCapturesControllerTest : public ::testing::Test
{
protected:
    SavedCapturesControllerTest()
    {
        session = test::writeSession(store, "saved", clock.now());
        capture = test::writeCapture(store, session, 4, BugStatus::savedForLater());
        hub.sessions = {session};
        hub.captures = {capture};
        hub.link.identifier = QStringLiteral("#12");
        hub.link.url = QUrl(QStringLiteral("https://github.com/o/r/issues/12"));
    }

    void confirm()
    {
        BugCapture confirmed = *hub.bug(capture.id);
        confirmed.report = BugReport{};
        confirmed.report->outcome = ReportOutcome::confirmed;
        hub.replaceBug(confirmed);
    }

    void send(CaptureAction action)
    {
        saved.performSavedCaptureAction(capture.id, QStringLiteral("note"), action,
                                        CaptureEvidence{}, {}, std::nullopt);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeSpeech speech{clock};
    test::ToastRecorder toasts;
    FakeSavedCapturesHub hub;
    SavedCapturesController saved{hub, store, settings, &speech, timers, clock, &toasts};
    Session session;
    BugCapture capture;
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
        {"a filing that failed", CaptureAction::issue, true, QStringLiteral("No token"),
         BugStatus::State::savedForLater, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.captures = {capture};
        hub.handedOff.clear();
        hub.filed.clear();
        hub.filingFailures.clear();
        toasts.shown.clear();
        hub.handoffBegins = c.handoffBegins;
        hub.filingError = c.filingError;
        confirm();

        send(c.action);
        ASSERT_TRUE(
            test::waitFor([&] { return !hub.filed.isEmpty() || !hub.handedOff.isEmpty(); }));
        EXPECT_TRUE(test::waitFor([&] { return hub.bug(capture.id)->status.state() == c.after; }));

        const bool fix = c.action == CaptureAction::fix;
        EXPECT_EQ(hub.handedOff.size(), fix ? 1 : 0);
        EXPECT_EQ(hub.filed.size(), fix ? 0 : 1);
        EXPECT_EQ(hub.bug(capture.id)->status.state(), c.after);
        EXPECT_EQ(hub.bug(capture.id)->comment, "note");
        EXPECT_EQ(hub.filingFailures.size(), c.filingError ? 1 : 0);
        EXPECT_TRUE(hub.reanalysed.isEmpty()) << "a report is there";
        if (*c.toast) {
            ASSERT_EQ(toastTitles(), QStringList{c.toast});
            EXPECT_EQ(toasts.shown.last().subtitle, hub.link.url.toString());
        } else {
            EXPECT_TRUE(toasts.shown.isEmpty());
        }
    }
}

TEST_F(SavedCapturesControllerTest, ThePanelOffersTheAgentsFoundAndAMicrophoneThatIsThere)
{
    hub.agents = {QStringLiteral("codex"), QStringLiteral("claude")};
    hub.devices = {{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone")}};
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
        hub.captures = {capture};
        settings.setDictationMicrophoneUID(c.microphone);

        const auto state = saved.makeSavedCaptureState(capture);

        EXPECT_EQ(state->fixTargets(), (QList<FixTarget>{codex, claude}));
        EXPECT_EQ(state->fixTarget(), c.target);
        EXPECT_EQ(state->microphones(), hub.devices);
        EXPECT_EQ(state->microphoneUID(), c.chosenMicrophone);
    }
    EXPECT_EQ(hub.scans, QList<QDateTime>(3, clock.now())) << "each panel asks for a fresh scan";
}

TEST_F(SavedCapturesControllerTest, ADictationWhoseMicrophoneFailsEndsAndCanBeTriedAgain)
{
    auto state = saved.makeSavedCaptureState(capture);
    speech.voiceNotes.failReason = QStringLiteral("No microphone");
    saved.toggleSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return !state->isDictating(); }));
    EXPECT_EQ(speech.voiceNotes.starts, 1);

    // Nothing is left claiming the panel: the next press records.
    speech.voiceNotes.failReason.reset();
    int sends = 0;
    state->onDictationSend = [&sends] { ++sends; };
    saved.toggleSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return speech.voiceNotes.starts == 2; }));
    ASSERT_TRUE(state->isDictating());
    const QString recording = *speech.voiceNotes.path;
    EXPECT_EQ(QFileInfo(recording).absolutePath(), *store.bugFolderPath(capture, session));

    speech.voiceNotes.transcript = QStringLiteral("and it stays grey");
    state->setSendWhenDictationEnds(true);
    saved.stopSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([&] { return sends == 1; }));
    EXPECT_TRUE(state->note().endsWith("and it stays grey"));
    EXPECT_FALSE(QFileInfo::exists(recording)) << "the dictation's audio is not kept";
}

TEST_F(SavedCapturesControllerTest, WithoutSpeechThereIsNoDictation)
{
    SavedCapturesController mute{hub, store, settings, nullptr, timers, clock, &toasts};
    auto state = mute.makeSavedCaptureState(capture);
    mute.toggleSavedCaptureDictation(*state);
    EXPECT_FALSE(state->isDictating());
    EXPECT_EQ(speech.voiceNotes.starts, 0);
}
