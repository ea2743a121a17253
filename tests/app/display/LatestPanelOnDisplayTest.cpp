// The real application on the test display over a library of captures kept
// for later: the Latest panel opened from the tray icon, its keys, and the
// saved-capture panel's note and browser errors.

#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesController.h"
#include "model/BugCapture.h"
#include "model/Project.h"
#include "model/Session.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/latest/SavedCaptureView.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

using test::fileContents;

// The geometry of a shown window, found by its class or its title.
std::optional<QRect> windowGeometry(const QStringList &search)
{
    const QStringList ids = test::findWindows(QStringList{"--onlyvisible"} + search);
    if (ids.isEmpty())
        return std::nullopt;
    return test::windowGeometry(ids.last());
}

std::optional<QRect> titled(const QString &title)
{
    return windowGeometry({"--name", "^" + title + "$"});
}

bool focusedWindowIs(const QString &title)
{
    return test::focusedWindowName() == title;
}

// The docked icon: the application's small window.
std::optional<QRect> trayIcon()
{
    for (const QString &id : test::findWindows({"--onlyvisible", "--class", "^tollix$"})) {
        const std::optional<QRect> geometry = test::windowGeometry(id);
        if (geometry && geometry->width() <= 64 && geometry->height() <= 64 &&
            geometry->width() > 1)
            return geometry;
    }
    return std::nullopt;
}

bool clickAt(const QPoint &point, const QStringList &modifiers = {})
{
    QStringList arguments{"mousemove", "--sync", QString::number(point.x()),
                          QString::number(point.y())};
    for (const QString &key : modifiers)
        arguments << "keydown" << key;
    arguments << "click"
              << "1";
    for (const QString &key : modifiers)
        arguments << "keyup" << key;
    return test::xdotool(arguments);
}

class LatestPanelOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        library = host.library();

        const std::optional<Project> project =
            test::projectRecordingTheDisplay(QStringLiteral("Shop"));
        ASSERT_TRUE(project);
        const LibraryStore store(library);
        store.saveProjects({*project});
        host.finishSetup(project->id);

        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout");
        session.startedAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        session.endedAt = session.startedAt.addSecs(600);
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        session.projectID = project->id;
        store.ensureSessionFolder(session);
        ASSERT_TRUE(LibraryStore::writeAtomically(*store.sessionFolder(session) + "/session.json",
                                                  LibraryStore::encode(session.toJson())));
        // Two captures kept for later; the older one has a console error.
        older = keep(store, 1, QStringLiteral("Checkout button does nothing"));
        newer = keep(store, 2, QStringLiteral("Logo is blurry"));
        consoleError.id = QUuid::createUuid();
        consoleError.kind = InputEventKind::consoleError;
        consoleError.time = 5;
        consoleError.text = QStringLiteral("Cart total is NaN");
        consoleError.url = QStringLiteral("https://shop.example/cart.js");
        InputEvent click;
        click.id = QUuid::createUuid();
        click.kind = InputEventKind::click;
        click.time = 4;
        store.saveEvents({click, consoleError}, older, session);
        olderFolder = *store.bugFolderPath(older, session);

        ASSERT_TRUE(host.startTray());
    }

    BugCapture keep(const LibraryStore &store, qint64 number, const QString &comment)
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = session.id;
        capture.number = number;
        capture.createdAt = session.startedAt.addSecs(number * 60);
        capture.status = BugStatus::savedForLater();
        capture.comment = comment;
        capture.folderName = QStringLiteral("bug-%1_%2")
                                 .arg(number, 2, 10, QLatin1Char('0'))
                                 .arg(capture.id.toString(QUuid::WithoutBraces).left(8));
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 30;
        clip.width = 1920;
        clip.height = 1080;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
        capture.thumbnailFileName = QStringLiteral("thumbnail.jpg");
        store.saveBug(capture, session);
        const QString folder = *store.bugFolderPath(capture, session);
        for (const QString &name :
             {QStringLiteral("capture.mp4"), QStringLiteral("thumbnail.jpg")}) {
            QFile file(folder + '/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("stand-in bytes of " + name.toUtf8());
        }
        return capture;
    }

    // The records in the library, by capture id.
    QHash<QUuid, BugCapture> records() const
    {
        QHash<QUuid, BugCapture> found;
        QDirIterator it(library + QStringLiteral("/Sessions"), {QStringLiteral("bug.json")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const BugCapture capture =
                BugCapture::fromJson(QJsonDocument::fromJson(fileContents(it.next())).object());
            found.insert(capture.id, capture);
        }
        return found;
    }

    void startApplication() { ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY))); }

    // The older capture's panel as the application lays it out: the state
    // the model makes of the library's record.
    std::unique_ptr<SavedCaptureState> olderPanelState(bool errorsOpen)
    {
        platform::UserDefaults defaults(host.homePath(QStringLiteral("layout.json")));
        AppSettings settings(defaults);
        const LibraryStore store(library);
        AppModel model(settings, store, {}, false);
        const std::optional<BugCapture> capture = model.library().bug(older.id);
        EXPECT_TRUE(capture);
        std::unique_ptr<SavedCaptureState> state =
            model.savedCaptures().makeSavedCaptureState(capture.value_or(older));
        // Its browser error comes with the capture's events, read on a worker.
        EXPECT_TRUE(test::waitFor([&] { return !state->errors().isEmpty(); }, 30s));
        state->setErrorsOpen(errorsOpen);
        return state;
    }

    // Where a control of the saved-capture panel lies on the screen: the
    // same card, laid out here.
    QPoint savedControl(const QString &id, bool errorsOpen)
    {
        const std::unique_ptr<SavedCaptureState> state = olderPanelState(errorsOpen);
        SavedCaptureView view(*state, {});
        const std::optional<QRect> window = titled(QStringLiteral("Saved capture"));
        EXPECT_TRUE(window);
        EXPECT_EQ(window.value_or(QRect()).size(), view.fittingSize());
        return window.value_or(QRect()).topLeft() + view.controlRect(id).center().toPoint();
    }

    test::OnDisplayHost host;
    QString library;
    Session session;
    BugCapture older;
    BugCapture newer;
    InputEvent consoleError;
    QString olderFolder;
};

} // namespace

TEST_F(LatestPanelOnDisplay, KeysOpenASavedCaptureWhoseNoteAndSeparatedErrorAreStored)
{
    startApplication();
    // The tray docks the icon in steps; a click counts once it holds still
    // over several looks in a row.
    const std::optional<QRect> icon = test::steadyFrame(trayIcon, 60s);
    ASSERT_TRUE(icon) << "no tray icon docked";

    // Alt-click: the Latest panel, with the keyboard.
    std::optional<QRect> latest;
    for (int attempt = 0; attempt < 3 && !latest; ++attempt) {
        ASSERT_TRUE(clickAt(icon->center(), {"alt"}));
        test::waitFor([&] { return bool(latest = titled(QStringLiteral("Latest"))); }, 10s);
    }
    ASSERT_TRUE(latest) << "no Latest panel";
    ASSERT_TRUE(test::waitFor([] { return focusedWindowIs(QStringLiteral("Latest")); }, 30s));

    // Newest first: j goes down to the older capture, k back up, j down
    // again, and Return opens the capture under the focus.
    ASSERT_TRUE(test::xdotool({"key", "--delay", "60", "j", "k", "j", "Return"}));
    ASSERT_TRUE(test::waitFor([] { return bool(titled(QStringLiteral("Saved capture"))); }, 30s))
        << "no saved-capture panel";

    // Its browser errors: open the list, then separate the console error.
    ASSERT_TRUE(clickAt(savedControl(QStringLiteral("errors-menu"), false)));
    const std::unique_ptr<SavedCaptureState> open = olderPanelState(true);
    ASSERT_EQ(open->errors().size(), 1);
    const QSize grown = SavedCaptureView(*open, {}).fittingSize();
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<QRect> window = titled(QStringLiteral("Saved capture"));
            return window && window->size() == grown;
        },
        30s))
        << "the error list did not open";
    // Opening the list may store the capture's error choices; the record
    // the separation must leave alone is the one that then holds still.
    QByteArray sourceRecord;
    int unchanged = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QByteArray now = fileContents(olderFolder + QStringLiteral("/bug.json"));
            unchanged = now == sourceRecord ? unchanged + 1 : 0;
            sourceRecord = now;
            return unchanged >= 20;
        },
        30s));
    const QString row =
        QStringLiteral("row-") + consoleError.id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(clickAt(savedControl(row + QStringLiteral("-separate"), true)));

    std::optional<BugCapture> made;
    ASSERT_TRUE(test::waitFor(
        [&] {
            for (const BugCapture &capture : records()) {
                if (capture.parentID == older.id)
                    made = capture;
            }
            return made.has_value();
        },
        60s))
        << "no separate capture";
    EXPECT_EQ(made->status, BugStatus::savedForLater());
    ASSERT_EQ(made->attachedErrorKeys.size(), 1);
    EXPECT_EQ(made->attachedErrorKeys.first(), SavedCaptureState::errorKey(consoleError));
    const LibraryStore store(library);
    const QString madeFolder = *store.bugFolderPath(*made, session);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(madeFolder + "/capture.mp4").constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u) << "the recording is shared, not copied";
    EXPECT_EQ(store.loadEvents(*made, session), store.loadEvents(older, session));
    EXPECT_EQ(fileContents(madeFolder + "/events.json"),
              fileContents(olderFolder + "/events.json"));
    EXPECT_EQ(fileContents(olderFolder + QStringLiteral("/bug.json")), sourceRecord)
        << "the source capture is not touched";

    // A note typed into the panel is the capture's note once it closes.
    ASSERT_TRUE(clickAt(savedControl(QStringLiteral("note"), true)));
    ASSERT_TRUE(
        test::waitFor([] { return focusedWindowIs(QStringLiteral("Saved capture")); }, 30s));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", "Total shows NaN"}));
    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    EXPECT_TRUE(test::waitFor(
        [&] { return records().value(older.id).comment == QStringLiteral("Total shows NaN"); },
        30s))
        << records().value(older.id).comment.toStdString();
    EXPECT_EQ(records().value(newer.id).comment, QStringLiteral("Logo is blurry"));
}
