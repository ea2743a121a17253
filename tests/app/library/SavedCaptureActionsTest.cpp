#include "support/ModelFixture.h"

#include "app/analysis/AgentScanController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesController.h"
#include "app/problems/ProblemsController.h"
#include "model/MutedErrors.h"
#include "support/FileWatch.h"
#include "support/HeldWorkers.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class SavedCaptureActions : public test::ModelFixture
{
protected:
    SavedCaptureActions()
    {
        session = writeSession("Session", clock.now().addSecs(-3600));
        source = writeCapture(session, 3, BugStatus::savedForLater(), true);
        source.comment = QStringLiteral("Checkout button does nothing");
        source.thumbnailFileName = QStringLiteral("thumbnail.jpg");
        store->saveBug(source, session);
        folder = *store->bugFolderPath(source, session);
        writeFile(folder + "/capture.mp4", "not really a video");
        writeFile(folder + "/thumbnail.jpg", "not really a picture");
        events = {error(InputEventKind::consoleError, 5, "Cart total is NaN",
                        "https://shop.example/cart.js"),
                  error(InputEventKind::networkError, 4, "", "https://shop.example/api/pay"),
                  error(InputEventKind::jsError, 3, "muted", "https://shop.example/x.js")};
        events[1].method = QStringLiteral("POST");
        events[1].status = 500;
        InputEvent click;
        click.id = QUuid::createUuid();
        click.kind = InputEventKind::click;
        click.time = 1;
        events.append(click);
        store->saveEvents(events, source, session);
        other = addCaptureTo(9);
        model().agentScan().setAgentScanner([] { return QList<AgentCLI>{}; });
        model().library().setSessions({session});
        QList<CaptureSummary> bugs = model().library().bugs();
        bugs.prepend(CaptureSummary(source));
        model().library().setBugs(bugs);
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static InputEvent error(InputEventKind kind, double time, const QString &text,
                            const QString &url)
    {
        InputEvent event;
        event.id = QUuid::createUuid();
        event.kind = kind;
        event.time = time;
        event.text = text;
        event.url = url;
        return event;
    }

    BugCapture addCaptureTo(qint64 number)
    {
        BugCapture capture = writeCapture(session, number, BugStatus::analyzed());
        QList<CaptureSummary> bugs = model().library().bugs();
        bugs.append(CaptureSummary(capture));
        model().library().setBugs(bugs);
        return capture;
    }

    void change(const std::function<void(BugCapture &)> &edit)
    {
        BugCapture capture = *model().library().bug(source.id);
        edit(capture);
        model().library().updateBug(capture);
    }

    QString key(int index) const { return *SavedCaptureState::errorKey(events[index]); }

    Session session;
    BugCapture source;
    BugCapture other;
    QString folder;
    QList<InputEvent> events;
};

TEST_F(SavedCaptureActions, StateComesFromTheRecord)
{
    MutedErrors muted;
    muted.mute(MutedErrors::signature(events[2]), MutedErrorScope::exactError);
    settings.setMutedErrors(muted);
    settings.setAmpCLIPath(QStringLiteral("/usr/local/bin/amp"));
    change([&](BugCapture &capture) {
        capture.action = CaptureAction::fix;
        capture.fixTarget = FixTarget::shell();
        capture.attachedErrorKeys = {key(1), key(2), QStringLiteral("consoleError|page|gone")};
    });

    auto state = model().savedCaptures().makeSavedCaptureState(*model().library().bug(source.id));
    EXPECT_EQ(state->bugID, source.id);
    EXPECT_EQ(state->action(), CaptureAction::issue) << "whatever the capture holds";
    EXPECT_EQ(state->note(), "Checkout button does nothing");
    EXPECT_TRUE(state->meta.endsWith(" · 00:30")) << state->meta.toStdString();
    EXPECT_EQ(state->clipSeconds, 30);
    const CaptureEvidence &evidence = state->evidence();
    EXPECT_TRUE(evidence.screenshot && evidence.replay && evidence.logs && evidence.network &&
                evidence.errors);
    EXPECT_EQ(evidence.retain, RetainDuration::fullBuffer);
    // Listed once the capture's events are read, off the main thread.
    ASSERT_TRUE(test::waitFor([&] { return !state->errors().isEmpty(); }));
    ASSERT_EQ(state->errors().size(), 2) << "the muted error and the click are not listed";
    EXPECT_EQ(state->attachedErrorKeys(), QSet<QString>{key(1)});
    EXPECT_EQ(state->fixTargets(), QList<FixTarget>{FixTarget::ampOrbs()});
    EXPECT_EQ(state->fixTarget(), FixTarget::ampOrbs()) << "the stored target is not offered";

    change([](BugCapture &capture) { capture.clip.reset(); });
    state = model().savedCaptures().makeSavedCaptureState(*model().library().bug(source.id));
    EXPECT_FALSE(state->meta.contains(u'·'));
    EXPECT_EQ(state->clipSeconds, 0);
}

TEST_F(SavedCaptureActions, DictationShowsWhatIsHeardWhileItRuns)
{
    auto state = model().savedCaptures().makeSavedCaptureState(*model().library().bug(source.id));
    model().savedCaptures().toggleSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor([this] { return speech.voiceNotes.starts == 1; }));
    ASSERT_TRUE(state->isDictating());
    speech.voiceNotes.live = "the total";
    ASSERT_TRUE(test::waitFor([&] {
        timers.advance(0.12);
        return state->dictationText() == "the total";
    }));

    speech.voiceNotes.transcript = "the total is NaN";
    model().savedCaptures().stopSavedCaptureDictation(*state);
    ASSERT_TRUE(test::waitFor(
        [&] { return state->note() == "Checkout button does nothing the total is NaN"; }));
    EXPECT_EQ(state->dictationText(), "");
}

TEST_F(SavedCaptureActions, NoteAndAttachmentsAreWrittenBackOnlyWhenChanged)
{
    auto state = model().savedCaptures().makeSavedCaptureState(*model().library().bug(source.id));
    QSignalSpy writes(&model().library(), &CaptureLibrary::bugsChanged);
    state->setNote(QStringLiteral("  Checkout button does nothing \n"));
    model().savedCaptures().saveSavedCaptureNote(*state);
    EXPECT_EQ(writes.size(), 0);
    state->setNote(QStringLiteral("  Pay fails twice\n"));
    model().savedCaptures().saveSavedCaptureNote(*state);
    EXPECT_EQ(readCapture(source, session)->comment, "Pay fails twice");

    // An error muted before the panel opened keeps its stored key.
    change([&](BugCapture &capture) { capture.attachedErrorKeys = {key(2), key(0)}; });
    MutedErrors muted;
    muted.mute(MutedErrors::signature(events[2]), MutedErrorScope::exactError);
    settings.setMutedErrors(muted);
    state = model().savedCaptures().makeSavedCaptureState(*model().library().bug(source.id));
    ASSERT_TRUE(test::waitFor([&] { return !state->errors().isEmpty(); }));
    writes.clear();
    CaptureEvidence stored = state->evidence();
    change([&](BugCapture &capture) { capture.evidence = stored; });
    writes.clear();
    model().savedCaptures().applySavedCaptureErrors(*state);
    EXPECT_EQ(writes.size(), 0) << "nothing changed, nothing written";

    state->toggleError(events[0]);
    state->toggleError(events[1]);
    model().savedCaptures().applySavedCaptureErrors(*state);
    QStringList expected{key(1), key(2)};
    expected.sort();
    EXPECT_EQ(readCapture(source, session)->attachedErrorKeys, expected);
    EXPECT_EQ(readCapture(source, session)->evidence, state->evidence());
}

TEST_F(SavedCaptureActions, SendingKeepsAnalysesOrExplains)
{
    const auto send = [&](CaptureAction action) {
        model().savedCaptures().performSavedCaptureAction(source.id, QStringLiteral(" sent note "),
                                                          action, CaptureEvidence{},
                                                          {key(1), key(0)}, std::nullopt);
        return toasts.shown.isEmpty() ? QString() : toasts.shown.last().title;
    };
    change([](BugCapture &capture) { capture.status = BugStatus::failed("x"); });
    EXPECT_EQ(send(CaptureAction::saveForLater), "Kept for later");
    const BugCapture kept = *readCapture(source, session);
    EXPECT_EQ(kept.status, BugStatus::savedForLater());
    EXPECT_EQ(kept.comment, "sent note");
    QStringList keys{key(1), key(0)};
    keys.sort();
    EXPECT_EQ(kept.attachedErrorKeys, keys) << "sorted, so the record is always the same";

    change([](BugCapture &capture) { capture.status = BugStatus::saving(); });
    send(CaptureAction::saveForLater);
    EXPECT_EQ(model().library().bug(source.id)->status, BugStatus::saving());

    change([](BugCapture &capture) { capture.status = BugStatus::savedForLater(); });
    EXPECT_EQ(send(CaptureAction::issue), "Analyzing Bug #3");
    EXPECT_EQ(toasts.shown.last().subtitle, "The issue is created when the report is ready");

    change([](BugCapture &capture) {
        capture.status = BugStatus::analyzed();
        capture.report = BugReport{};
        capture.report->outcome = ReportOutcome::unclear;
    });
    EXPECT_EQ(send(CaptureAction::fix), "Nothing to file");
    IssueLink link;
    link.tracker = QStringLiteral("github");
    link.url = QUrl(QStringLiteral("https://github.com/o/r/issues/1"));
    change([&](BugCapture &capture) {
        capture.report->outcome = ReportOutcome::noIssue;
        capture.issues = {link};
    });
    EXPECT_EQ(send(CaptureAction::issue), "Already filed");

    const qsizetype shown = toasts.shown.size();
    model().savedCaptures().performSavedCaptureAction(QUuid::createUuid(), {}, CaptureAction::issue,
                                                      {}, {}, {});
    EXPECT_EQ(toasts.shown.size(), shown) << "an unknown capture changes nothing";
}

TEST_F(SavedCaptureActions, SeparatingAnErrorSharesTheRecording)
{
    const QByteArray sourceRecord = [&] {
        QFile file(folder + "/bug.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    test::awaitTask(model().savedCaptures().separateCapture(events[0], source.id));

    ASSERT_EQ(model().library().bugs().size(), 3);
    const BugCapture made = model().library().bugs().last().whole();
    EXPECT_EQ(made.number, 10) << "one past the session's highest";
    EXPECT_TRUE(made.folderName.startsWith("bug-10_"));
    EXPECT_EQ(made.parentID, source.id);
    EXPECT_EQ(made.status, BugStatus::savedForLater());
    EXPECT_EQ(made.action, CaptureAction::saveForLater);
    EXPECT_EQ(made.comment, "Cart total is NaN");
    EXPECT_EQ(made.attachedErrorKeys, QList<QString>{key(0)});
    EXPECT_EQ(made.evidence->retain, RetainDuration::fiveMinutes);
    EXPECT_EQ(made.eventCount, events.size());

    const QString madeFolder = *store->bugFolderPath(made, session);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(madeFolder + "/capture.mp4").constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u) << "a hard link, not a copy";
    EXPECT_EQ(store->loadEvents(made, session), events);
    EXPECT_TRUE(QFile::exists(madeFolder + "/thumbnail.jpg"));
    EXPECT_EQ(readCapture(made, session), made);
    QFile sourceFile(folder + "/bug.json");
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(sourceFile.readAll(), sourceRecord) << "the source is not touched";
    EXPECT_EQ(toasts.shown.last().title, "Separate capture saved");
    EXPECT_EQ(toasts.shown.last().subtitle, "Recording shared");

    // An event without text takes its summary; another kind attaches nothing.
    InputEvent request = events[3];
    request.kind = InputEventKind::networkRequest;
    request.text = QStringLiteral("   ");
    test::awaitTask(model().savedCaptures().separateCapture(request, source.id));
    EXPECT_EQ(model().library().bugs().last().number, 11);
    EXPECT_EQ(model().library().bugs().last().comment, request.summary());
    EXPECT_TRUE(model().library().bugs().last().whole().attachedErrorKeys.isEmpty());
}

TEST_F(SavedCaptureActions, AFailedSeparationIsReportedNotAnnounced)
{
    // The thumbnail cannot be copied: the capture is kept, the library
    // problem says why, and no toast claims it was saved.
    QFile::remove(folder + "/thumbnail.jpg");
    test::awaitTask(model().savedCaptures().separateCapture(events[0], source.id));
    EXPECT_EQ(model().library().bugs().size(), 3);
    EXPECT_TRUE(model().fixableProblems().problems().contains(FixableProblem::Key::library));
    for (const Toast &toast : toasts.shown)
        EXPECT_NE(toast.title, "Separate capture saved");

    // Without the recording there is nothing to share: no capture at all.
    QFile::remove(folder + "/capture.mp4");
    test::awaitTask(model().savedCaptures().separateCapture(events[0], source.id));
    EXPECT_EQ(model().library().bugs().size(), 3);
    for (const Toast &toast : toasts.shown)
        EXPECT_NE(toast.title, "Separate capture saved");
}

TEST_F(SavedCaptureActions, TheSeparatedCapturesFilesAreWrittenAwayFromTheMainThread)
{
    // The source's events are held, so nothing but the files is left to do.
    model().captureEvents().keepEvents(source.id, events);
    const QString sessionFolder = QFileInfo(folder).absolutePath();
    test::FileWatch made(sessionFolder, IN_CREATE);
    bool done[2] = {false, false};
    std::exception_ptr failures[2];
    test::HeldWorkers workers;
    // Two errors separated one after the other, the first still being written.
    QCoro::Task<> separating[2] = {
        test::detail::collectVoid(model().savedCaptures().separateCapture(events[0], source.id),
                                  &failures[0], &done[0]),
        test::detail::collectVoid(model().savedCaptures().separateCapture(events[1], source.id),
                                  &failures[1], &done[1]),
    };

    EXPECT_FALSE(made.happened()) << "a capture's folder was made on the main thread";
    EXPECT_EQ(model().library().bugs().size(), 2);
    workers.release();
    ASSERT_TRUE(test::waitFor([&] { return done[0] && done[1]; }));
    EXPECT_FALSE(failures[0] || failures[1]);
    EXPECT_TRUE(made.happened());
    ASSERT_EQ(model().library().bugs().size(), 4);
    QList<qint64> numbers;
    for (const CaptureSummary &separated : model().library().bugs().mid(2)) {
        numbers.append(separated.number);
        EXPECT_TRUE(QFile::exists(*store->bugFolderPath(separated, session) + "/capture.mp4"));
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<qint64>{10, 11})) << "each takes a number of its own";
    EXPECT_EQ(toasts.shown.last().title, "Separate capture saved");
}

TEST_F(SavedCaptureActions, ARecordingThatCannotBeSharedLeavesNothingHalfMadeAndSaysWhy)
{
    const QString sessionFolder = QFileInfo(folder).absolutePath();
    const QStringList before = QDir(sessionFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QFile::remove(folder + "/capture.mp4");
    test::awaitTask(model().savedCaptures().separateCapture(events[0], source.id));

    EXPECT_EQ(model().library().bugs().size(), 2);
    EXPECT_EQ(QDir(sessionFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before)
        << "a folder without its recording was left in the session";
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Couldn't separate the error");
    EXPECT_TRUE(toasts.shown.last().subtitle.value_or(QString()).contains(u"capture.mp4"))
        << toasts.shown.last().subtitle.value_or(QString()).toStdString();
    // The source is as it was.
    EXPECT_EQ(model().library().bug(source.id), source);
}

} // namespace
