// The model over libraries met in odd shapes and on a disk that fills up:
// what the user made is never lost or rewritten by a start that does not
// understand it, nothing outside the library changes, and what is wrong
// shows as a problem.

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"
#include "support/FileSizeLimit.h"
#include "support/FolderSnapshot.h"
#include "support/ModelFixture.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include "app/Toast.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/LibraryHealthController.h"
#include "app/problems/ProblemsController.h"
#include "model/JsonCoding.h"
#include "storage/LibraryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using Key = FixableProblem::Key;
using test::FolderSnapshot;

namespace {

const QString notSaved = QStringLiteral("Recording was not saved (app quit during capture)");

class LibraryHealth : public test::ModelFixture
{
protected:
    QDateTime start() const { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }

    void startUpAndWait()
    {
        model().startUp();
        ASSERT_TRUE(test::waitFor(
            [this] { return model().libraryLoaded() && !model().isLoadingLibrary(); }));
    }

    // Opens the library again, as a new start would.
    void reopen()
    {
        resetModel();
        store = std::make_unique<LibraryStore>(library.root());
    }

    QString problemMessage(Key key)
    {
        return model().fixableProblems().problems().value(key).message;
    }

    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString &path, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A session that a crash left open, with captures in the states a crash
    // leaves them in, and the buffer it was recording into.
    Session writeCrashedSession()
    {
        const Session open = writeSession(QStringLiteral("Open"), start(), std::nullopt, false);
        writeCapture(open, 1, BugStatus::saving());
        writeCapture(open, 2, BugStatus::queued(), true);
        writeCapture(open, 3, BugStatus::analyzing(), true);
        library.writeFile(QStringLiteral("Buffer/seg-1.mp4"), "segment");
        return open;
    }
};

} // namespace

// A start of a build that does not know the library's version rewrote the
// session and capture records, dropping what it did not know.
TEST_F(LibraryHealth, ANewerLibraryIsShownAsItIsAndNeverWritten)
{
    writeCrashedSession();
    library.writeFile(QStringLiteral("library.json"), R"({"schemaVersion":3})");
    reopen();
    const FolderSnapshot before = FolderSnapshot::of(library.root());

    startUpAndWait();
    ASSERT_EQ(model().library().bugs().size(), 3);
    ASSERT_TRUE(model().fixableProblems().problems().contains(Key::libraryVersion));
    EXPECT_TRUE(problemMessage(Key::libraryVersion).contains(QStringLiteral("newer version")));

    // Recording is off, and an edit stays in memory with the reason shown.
    permissions.granted[PermissionKind::screenRecording] = true;
    model().recording().startRecording(CaptureSource{capture.content.displays.first()});
    EXPECT_EQ(model().activeRecording().recordingState(), RecordingState::idle);
    BugCapture edited = model().library().bugs().first().whole();
    edited.comment = QStringLiteral("An edit");
    model().library().updateBug(edited);
    EXPECT_TRUE(model().fixableProblems().problems().contains(Key::library));
    model().flushPendingSaves();

    const FolderSnapshot after = FolderSnapshot::of(library.root());
    EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
}

// A session folder that is a link to somewhere else was loaded, closed and
// repaired through the link: files outside the library were rewritten.
TEST_F(LibraryHealth, ALinkedSessionFolderIsLeftAloneAndNamed)
{
    QTemporaryDir outside;
    const Session open = writeCrashedSession();
    const QString folder = *store->sessionFolder(open);
    ASSERT_TRUE(QDir().rename(folder, outside.filePath(QStringLiteral("S"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("S")), folder));
    const FolderSnapshot outsideBefore = FolderSnapshot::of(outside.path());
    const FolderSnapshot libraryBefore = FolderSnapshot::of(library.root(), {"Buffer"});

    startUpAndWait();
    model().flushPendingSaves();

    EXPECT_TRUE(model().library().sessions().isEmpty());
    EXPECT_TRUE(model().library().bugs().isEmpty());
    EXPECT_TRUE(problemMessage(Key::libraryFiles)
                    .contains(QStringLiteral("Sessions/") + open.folderName +
                              QStringLiteral(" (a link, not a folder of the library)")));
    const FolderSnapshot outsideAfter = FolderSnapshot::of(outside.path());
    EXPECT_EQ(outsideAfter, outsideBefore)
        << outsideBefore.differencesFrom(outsideAfter).toStdString();
    EXPECT_EQ(FolderSnapshot::of(library.root(), {"Buffer"}), libraryBefore);
}

// Unreadable files gave a log line at most, and a damaged settings file
// made the application behave as at a first start.
TEST_F(LibraryHealth, UnreadableFilesAreNamedInOneProblemAndLeftAsTheyAre)
{
    const Session good = writeSession(QStringLiteral("Good"), start());
    const BugCapture kept = writeCapture(good, 1, BugStatus::analyzed(), true);
    const BugCapture cut = writeCapture(good, 2, BugStatus::analyzed(), true);
    const QString cutPath = *store->bugFolderPath(cut, good) + QStringLiteral("/bug.json");
    writeFile(cutPath, readFile(cutPath).left(50));
    const Session hidden = writeSession(QStringLiteral("Hidden"), start().addDays(1));
    writeCapture(hidden, 1, BugStatus::analyzed(), true);
    const QString hiddenPath = *store->sessionFolder(hidden) + QStringLiteral("/session.json");
    writeFile(hiddenPath, readFile(hiddenPath).left(20));
    QDir().mkpath(library.path(QStringLiteral("projects.json/inside")));
    const FolderSnapshot before = FolderSnapshot::of(library.root());

    model().libraryHealth().noteDamagedSettings(
        QStringLiteral("/home/u/.config/tollix/defaults.json.damaged"));
    startUpAndWait();

    EXPECT_EQ(model().library().bugs().size(), 1);
    EXPECT_EQ(model().library().bugs().first().id, kept.id);
    const QString message = problemMessage(Key::libraryFiles);
    for (const QString &named :
         {QStringLiteral("projects.json (“projects.json” is not a file)"),
          QStringLiteral("Sessions/") + good.folderName + QStringLiteral("/Bugs/") +
              cut.folderName + QStringLiteral("/bug.json (not valid JSON (cut short or damaged))"),
          QStringLiteral("Sessions/") + hidden.folderName +
              QStringLiteral("/session.json (not valid JSON (cut short or damaged))"),
          QStringLiteral("the settings file, kept as defaults.json.damaged")})
        EXPECT_TRUE(message.contains(named)) << message.toStdString() << "\n"
                                             << named.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("changed nothing")));
    EXPECT_TRUE(std::any_of(toasts.shown.cbegin(), toasts.shown.cend(), [](const Toast &toast) {
        return toast.title == QStringLiteral("Some of Tollix's files can't be read");
    }));
    EXPECT_EQ(FolderSnapshot::of(library.root()), before);
}

// With automatic analysis off, a capture saved and waiting for the user
// came back as "failed: Analysis was interrupted" after a quit or a crash.
TEST_F(LibraryHealth, ACaptureWaitingForTheUserComesBackAsItWas)
{
    const Session session = writeSession(QStringLiteral("Session"), start());
    const BugCapture waiting = writeCapture(session, 1, BugStatus::queued(), true);
    settings.setAutoAnalyze(false);
    startUpAndWait();
    EXPECT_EQ(model().library().bug(waiting.id)->status, BugStatus::queued());
    EXPECT_EQ(readCapture(waiting, session)->status, BugStatus::queued());
}

// A capture whose clip was being cut when the process ended was failed, and
// the buffer it needed was emptied.
TEST_F(LibraryHealth, ACaptureLeftSavingGetsItsClipFromTheBuffer)
{
    const struct
    {
        const char *name;
        // Seconds after the mark at which each leftover segment begins.
        QList<double> segmentsAt;
        std::optional<RecorderError> exportError;
        BugStatus after;
    } cases[] = {
        {"segments before and after the mark", {-25, -15, -5}, std::nullopt, BugStatus::queued()},
        {"no segment left", {}, std::nullopt, BugStatus::failed(notSaved)},
        {"an export that fails",
         {-5},
         RecorderError::exportFailed(QStringLiteral("broken")),
         BugStatus::failed(notSaved + QStringLiteral(": ") +
                           RecorderError::exportFailed(QStringLiteral("broken")).description())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        settings.setAutoAnalyze(false);
        settings.setBufferMinutes(1);
        settings.setPostRollSeconds(2);
        const Session session =
            writeSession(QStringLiteral("Crashed"), start(), std::nullopt, false);
        const BugCapture saving = writeCapture(session, 1, BugStatus::saving());
        const double mark = double(saving.createdAt.toMSecsSinceEpoch()) / 1000.0;
        capture.leftovers.clear();
        for (double at : c.segmentsAt) {
            SegmentInfo segment;
            segment.id = QUuid::createUuid();
            segment.url = library.writeFile(
                QStringLiteral("Buffer/seg-%1.mp4").arg(capture.leftovers.size()), "segment");
            segment.startHost = mark + at;
            segment.endHost = segment.startHost + 9.9;
            capture.leftovers.append(segment);
        }
        // From another recording, long before the mark.
        library.writeFile(QStringLiteral("Buffer/seg-OLD.mp4"), "old segment");
        capture.exportError = c.exportError;

        startUpAndWait();
        ASSERT_TRUE(test::waitFor([&] { return model().marking().pendingCaptureCount() == 0; }));

        const std::optional<BugCapture> after = readCapture(saving, session);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->status, c.after);
        if (!c.segmentsAt.isEmpty() && !c.exportError) {
            EXPECT_EQ(capture.exported, capture.leftovers);
            ASSERT_TRUE(after->clip);
            EXPECT_EQ(after->thumbnailFileName, QStringLiteral("thumbnail.jpg"));
            EXPECT_TRUE(QFileInfo::exists(*store->clipURL(*after, session)));
        }
        EXPECT_TRUE(QDir(library.path(QStringLiteral("Buffer")))
                        .entryList(QDir::Files | QDir::Hidden)
                        .isEmpty());
        capture.exportError.reset();
        capture.exported.clear();
    }
}

// A capture whose write failed on a full disk was never written, not even
// at quit, once there was room again.
TEST_F(LibraryHealth, AChangeThatDidNotFitIsWrittenOnceThereIsRoom)
{
    const struct
    {
        const char *name;
        std::function<void()> retry;
    } cases[] = {
        {"a while later", [this] { pass(CaptureLibrary::unsavedRetrySeconds + 0.5); }},
        {"with the next write",
         [this] {
             BugCapture other = model().library().bugs().last().whole();
             other.comment = QStringLiteral("Another change");
             model().library().updateBug(other);
         }},
        {"at quit", [this] { model().flushPendingSaves(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        const Session session = writeSession(QStringLiteral("Session"), start());
        const BugCapture first = writeCapture(session, 1, BugStatus::analyzed(), true);
        writeCapture(session, 2, BugStatus::analyzed(), true);
        model(false);
        const QByteArray saved = readFile(*store->bugFolderPath(first, session) + "/bug.json");

        BugCapture edited = *model().library().bug(first.id);
        edited.comment = QString(4096, u'n');
        {
            const test::FileSizeLimit full(2048);
            model().library().updateBug(edited);
        }
        EXPECT_EQ(readFile(*store->bugFolderPath(first, session) + "/bug.json"), saved);
        EXPECT_TRUE(model().fixableProblems().problems().contains(Key::library));
        EXPECT_TRUE(model().library().unsavedBugIDs().contains(first.id));

        c.retry();
        EXPECT_EQ(readCapture(first, session)->comment, edited.comment);
        EXPECT_TRUE(model().library().unsavedBugIDs().isEmpty());
        EXPECT_FALSE(model().fixableProblems().problems().contains(Key::library));
    }
}

// Segment writes failed again and again while the recording indicator
// stayed on and no problem showed.
TEST_F(LibraryHealth, ARecordingThatCannotWriteShowsItAtOnce)
{
    startDisplayRecording();
    capture.last->onWriteHealth(QStringLiteral("The disk is full"));
    ASSERT_TRUE(model().fixableProblems().problems().contains(Key::recordingStorage));
    EXPECT_TRUE(problemMessage(Key::recordingStorage).contains(QStringLiteral("The disk is full")));
    EXPECT_EQ(toasts.shown.last().title, QStringLiteral("Tollix can't save the recording"));

    capture.last->onWriteHealth(std::nullopt);
    EXPECT_FALSE(model().fixableProblems().problems().contains(Key::recordingStorage));

    capture.last->onWriteHealth(QStringLiteral("The disk is full"));
    model().recording().stopRecording();
    ASSERT_TRUE(test::waitFor(
        [this] { return model().activeRecording().recordingState() == RecordingState::idle; }));
    EXPECT_FALSE(model().fixableProblems().problems().contains(Key::recordingStorage));
}

// A capture's events (a 200 MB events.json holds more than a gigabyte in
// memory) were held until quit.
TEST_F(LibraryHealth, EventsAreLetGoWhenAnotherCaptureIsSelected)
{
    const Session session = writeSession(QStringLiteral("Session"), start());
    const BugCapture first = writeCapture(session, 1, BugStatus::analyzed(), true);
    const BugCapture second = writeCapture(session, 2, BugStatus::analyzed(), true);
    InputEvent event;
    event.id = QUuid::createUuid();
    event.kind = InputEventKind::click;
    store->saveEvents({event}, first, session);
    model(false);

    model().bugList().setSelectedBugID(first.id);
    test::awaitTask(model().captureEvents().loadEvents(first));
    EXPECT_EQ(model().captureEvents().eventCache().value(first.id).size(), 1);
    model().bugList().setSelectedBugID(second.id);
    EXPECT_FALSE(model().captureEvents().eventCache().contains(first.id));
    // Asked again, they are read again.
    EXPECT_EQ(test::awaitTask(model().captureEvents().eventsOf(first)).size(), 1);
}
