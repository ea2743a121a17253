// The quick capture window in the real application on the test display:
// after a mark it opens, takes the keyboard, and sends, dismisses or
// pastes into the capture exactly as the tester does it.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "model/HotKeyCombo.h"
#include "model/Project.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The mark's hot key: Ctrl+Alt+Shift+F9, which no other display test uses.
const QString markKey = QStringLiteral("ctrl+alt+shift+F9");

// The bug.json records of the library, by capture number.
QMap<int, QJsonObject> captures(const QString &root)
{
    QMap<int, QJsonObject> found;
    QDirIterator it(root + QStringLiteral("/Sessions"), {QStringLiteral("bug.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
            found.insert(record.value("number").toInt(), record);
        }
    }
    return found;
}

QString folderOf(const QString &root, int number)
{
    QDirIterator it(root + QStringLiteral("/Sessions"), {QStringLiteral("bug.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) &&
            QJsonDocument::fromJson(file.readAll()).object().value("number").toInt() == number)
            return QFileInfo(path).absolutePath();
    }
    return {};
}

class QuickWindowOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_host.isValid());
        library = m_host.library();

        // A project that records the display and fixes by default.
        std::optional<Project> project =
            test::projectRecordingTheDisplay(QStringLiteral("Quick window test"));
        ASSERT_TRUE(project);
        project->defaultAction = CaptureAction::fix;
        LibraryStore(library).saveProjects({*project});
        m_host.finishSetup(project->id, [](AppSettings &settings) {
            settings.setSegmentSeconds(1.0);
            settings.setMaxDimension(640);
            settings.setPostRollSeconds(0.5);
            settings.setMcpEnabled(false);
            settings.setHotKey(HotKeyCombo{quint16(XK_F9), HotKeyCombo::ctrlModifier |
                                                               HotKeyCombo::altModifier |
                                                               HotKeyCombo::shiftModifier});
        });

        // The log comes with the output: each commit says so there.
        m_host.setChannels(QProcess::MergedChannels);
        // A desktop with a tray, as most are.
        ASSERT_TRUE(m_host.startTray());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_QUICK_HOST)));
        ASSERT_TRUE(m_host.waitForOutput(QStringLiteral("recording"), 120s))
            << "the recording did not start";
        ASSERT_TRUE(test::waitFor(
            [this] {
                return !QDir(library + "/Buffer").entryList({"*.mp4"}, QDir::Files).isEmpty();
            },
            60s));
    }

    void TearDown() override
    {
        m_host.stop();
        if (m_clipboard.state() != QProcess::NotRunning) {
            m_clipboard.kill();
            m_clipboard.waitForFinished(10'000);
        }
    }

    // The quick window's size once it is shown.
    std::optional<QSize> quickWindowSize()
    {
        const QStringList ids = test::findWindows({"--onlyvisible", "--name", "^Quick capture$"});
        if (ids.isEmpty())
            return std::nullopt;
        const std::optional<QRect> geometry = test::windowGeometry(ids.first());
        if (!geometry)
            return std::nullopt;
        return geometry->size();
    }

    // Marks a bug and waits for its window to be shown and to have the
    // keyboard.
    void mark(int expectedCaptures)
    {
        ASSERT_TRUE(test::xdotool({"key", markKey}));
        ASSERT_TRUE(
            test::waitFor([&] { return captures(library).size() == expectedCaptures; }, 60s))
            << "no capture #" << expectedCaptures << "; the application said:\n"
            << hostOutput().toStdString() << "\nits threads:\n"
            << m_host.threadStacks().toStdString();
        std::optional<QSize> size;
        ASSERT_TRUE(test::waitFor([&] { return bool(size = quickWindowSize()); }, 30s))
            << "no quick capture window";
        EXPECT_EQ(size->width(), 676);
        ASSERT_TRUE(test::waitFor(
            [] { return test::focusedWindowName() == QStringLiteral("Quick capture"); }, 30s))
            << "the window did not take the keyboard";
    }

    // Everything the application printed so far.
    QString hostOutput() { return m_host.output(); }
    void stopHost(std::chrono::milliseconds grace) { m_host.stop(grace); }

    // How often the window committed capture number.
    int commitsOf(int number)
    {
        return hostOutput().count(QStringLiteral("Quick capture of bug #%1 committed").arg(number));
    }

    void waitClosed()
    {
        ASSERT_TRUE(test::waitFor([this] { return !quickWindowSize(); }, 30s));
    }

    // The capture once its window committed it (the commit writes the
    // chosen action; a capture still saving is written again when saved).
    QJsonObject committed(int number, const std::function<bool(const QJsonObject &)> &done)
    {
        QJsonObject record;
        test::waitFor(
            [&] {
                record = captures(library).value(number);
                return done(record);
            },
            60s);
        return record;
    }

    QString library;
    QProcess m_clipboard;

private:
    test::OnDisplayHost m_host;
};

} // namespace

TEST_F(QuickWindowOnDisplay, TypedNoteReturnEscapeAndAPastedPicture)
{
    // Typed note, then Return: the project's default action.
    mark(1);
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", "Crash on save"}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    waitClosed();
    QJsonObject first = committed(
        1, [](const QJsonObject &r) { return r.value("comment").toString() == "Crash on save"; });
    EXPECT_EQ(first.value("comment").toString(), "Crash on save");
    EXPECT_EQ(first.value("action").toString(), "fix");

    // Esc: saved for later, no comment.
    mark(2);
    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    waitClosed();
    QJsonObject second = committed(2, [](const QJsonObject &r) {
        return r.value("action").toString() == "saveForLater" &&
               r.value("status").toObject().value("state").toString() != "saving";
    });
    EXPECT_EQ(second.value("action").toString(), "saveForLater");
    EXPECT_EQ(second.value("comment").toString(), "");

    // Return twice: one commit, and the second Return reaches no new window.
    mark(3);
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", "Twice"}));
    ASSERT_TRUE(test::xdotool({"key", "Return", "Return"}));
    waitClosed();
    QJsonObject third =
        committed(3, [](const QJsonObject &r) { return r.value("comment").toString() == "Twice"; });
    EXPECT_EQ(third.value("action").toString(), "fix");
    EXPECT_EQ(captures(library).size(), 3);
    // Whatever the second Return reached, the capture was committed once.
    mark(4);
    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    waitClosed();
    ASSERT_TRUE(test::waitFor([this] { return commitsOf(4) == 1; }));
    EXPECT_EQ(commitsOf(3), 1);
    EXPECT_EQ(commitsOf(1), 1);

    // A picture on the clipboard, pasted with Ctrl+V.
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(0x10, 0xb9, 0x81));
    const QString png = QDir(library).filePath("../clip.png");
    ASSERT_TRUE(picture.save(png));
    mark(5);
    m_clipboard.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", png});
    ASSERT_TRUE(m_clipboard.waitForStarted());
    ASSERT_TRUE(test::waitFor([] {
        return test::commandOutput("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"},
                                   true)
            .value_or(QString())
            .contains("image/png");
    }));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    waitClosed();
    QJsonObject fifth = committed(5, [](const QJsonObject &r) {
        return r.value("pastedImageFileNames").toArray().size() == 1;
    });
    EXPECT_EQ(fifth.value("pastedImageFileNames").toArray(), QJsonArray{"pasted-1.png"});
    const QString pasted = folderOf(library, 5) + "/pasted-1.png";
    ASSERT_TRUE(test::waitFor([&pasted] { return QFileInfo::exists(pasted); }));
    const QImage saved(pasted);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(64, 40));
}

TEST_F(QuickWindowOnDisplay, ATerminatedApplicationKeepsTheTypedNote)
{
    mark(1);
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", "Crash on quit"}));
    // Copied from the note: the application has taken every typed key.
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a", "ctrl+c"}));
    ASSERT_TRUE(test::waitFor([] {
        return test::commandOutput("xclip", {"-selection", "clipboard", "-o"}, true)
                   .value_or(QString())
                   .trimmed() == QStringLiteral("Crash on quit");
    }));
    // As the session ends: SIGTERM, then the time a quit may take.
    stopHost(120s);
    const QJsonObject record = captures(library).value(1);
    EXPECT_EQ(record.value("comment").toString(), "Crash on quit");
    EXPECT_EQ(record.value("action").toString(), "saveForLater");
    EXPECT_EQ(commitsOf(1), 1);
}
