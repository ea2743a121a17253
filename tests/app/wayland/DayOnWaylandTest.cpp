// A short tester's day in a GNOME Wayland session, with the real application
// as a new user meets it there: no tray (the Bugs window opens instead), the
// desktop's own dialog asks what to share, a mark comes from the command line
// a desktop's custom shortcut runs, a note is typed, and Tollix quits. The
// capture is on disk and its clip shows the desktop, not a black screen.
// Runs inside scripts/with-wayland-session.

#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"

#include "model/BugCapture.h"
#include "model/Project.h"
#include "platform/media/FrameGrabber.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

const QString typedNote = QStringLiteral("Checkout button does nothing");

// Runs a helper to its end; whether it succeeded.
bool runs(const QString &program, const QStringList &arguments,
          std::chrono::milliseconds limit = 90s)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(int(limit.count())) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double meanLuminance(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += line[x];
    }
    return grey.isNull() ? 0 : sum / (255.0 * grey.width() * grey.height());
}

class DayOnWayland : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOLLIX_WAYLAND_SESSION_DIR"))
            << "run the test under scripts/with-wayland-session";
        m_pattern.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_pattern.start(QStringLiteral(TOLLIX_TEST_WAYLAND_PATTERN), {});
        ASSERT_TRUE(m_pattern.waitForStarted());
        // A share dialog asked for while the pattern is still being mapped
        // may never show.
        ASSERT_TRUE(test::waitFor([&] { return m_pattern.canReadLine(); }, 60s))
            << "the pattern did not show";
    }

    void TearDown() override
    {
        m_pattern.kill();
        m_pattern.waitForFinished();
    }

    QList<BugCapture> captures() const
    {
        QList<BugCapture> found;
        QDirIterator it(host.library() + QStringLiteral("/Sessions"), {QStringLiteral("bug.json")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            BugCapture capture =
                BugCapture::fromJson(QJsonDocument::fromJson(test::fileContents(path)).object());
            m_folders.insert(capture.id, QFileInfo(path).absolutePath());
            found.append(capture);
        }
        return found;
    }

    QString folderOf(const BugCapture &capture) const { return m_folders.value(capture.id); }

    test::OnDisplayHost host;
    QProcess m_pattern;
    mutable QHash<QUuid, QString> m_folders;
};

} // namespace

TEST_F(DayOnWayland, ARecordingThroughTheDesktopsShareKeepsAClipThatShowsTheDesktop)
{
    ASSERT_TRUE(host.isValid());
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Wayland QA");
    project.createdAt = QDateTime::currentDateTimeUtc();
    LibraryStore(host.library()).saveProjects({project});
    host.finishSetup(project.id);
    host.keepFullLog();
    host.setChannels(QProcess::SeparateChannels, QProcess::StandardError);
    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));
    // GNOME shows no tray without its extension: the Bugs window opens.
    ASSERT_TRUE(host.waitForOutput(QStringLiteral("No system tray"), 60s))
        << host.output().toStdString();

    // Record, as a person presses the button; the desktop asks what to share.
    QProcess approver;
    approver.setProcessChannelMode(QProcess::ForwardedChannels);
    approver.start(QStringLiteral(TOLLIX_TEST_SHARE_APPROVER), {});
    ASSERT_TRUE(approver.waitForStarted());
    ASSERT_TRUE(runs(QStringLiteral(TOLLIX_TEST_SHARE_APPROVER),
                     {QStringLiteral("--window"), QStringLiteral("Bugs"), QStringLiteral("--press"),
                      QStringLiteral("Record")}));
    ASSERT_TRUE(approver.waitForFinished(90000));
    EXPECT_EQ(approver.exitCode(), 0) << "the share dialog was not answered";
    ASSERT_TRUE(host.waitForOutput(QStringLiteral("Recording started"), 60s))
        << host.output().toStdString();
    // Frames reach the open segment.
    ASSERT_TRUE(test::waitFor(
        [&] {
            return test::anyFileWithContent(host.library() + QStringLiteral("/Buffer"),
                                            QStringLiteral("*.mp4"));
        },
        60s))
        << "no screen share reaches Tollix";

    // A mark from the command line a desktop's custom shortcut runs.
    QProcess mark;
    host.startBeside(mark, QStringLiteral(TOLLIX_BINARY), {QStringLiteral("--mark")});
    ASSERT_TRUE(mark.waitForFinished(60000));
    EXPECT_EQ(mark.exitCode(), 0);
    ASSERT_TRUE(test::waitFor([&] { return captures().size() == 1; }, 60s))
        << host.output().toStdString();

    // The note, typed into the quick window the mark opened once it has the
    // keyboard (the Bugs window, also Tollix's, is open all along).
    ASSERT_TRUE(test::waitFor(
        [&] {
            QProcess active;
            active.start(QStringLiteral("xdotool"),
                         {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
            return active.waitForFinished(10000) && active.exitCode() == 0 &&
                   active.readAllStandardOutput().trimmed() == "Quick capture";
        },
        30s))
        << "the quick window did not take the keyboard";
    ASSERT_TRUE(runs(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                 QStringLiteral("20"), typedNote}));
    ASSERT_TRUE(runs(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(test::waitFor(
        [&] { return !captures().isEmpty() && captures().first().comment == typedNote; }, 60s))
        << "the note: " << captures().value(0).comment.toStdString();

    // Quit, once the clip is cut.
    ASSERT_TRUE(test::waitFor(
        [&] { return !captures().isEmpty() && captures().first().clip.has_value(); }, 120s));
    host.stop(30s);
    EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit) << host.output().toStdString();

    const QList<BugCapture> kept = captures();
    ASSERT_EQ(kept.size(), 1);
    ASSERT_TRUE(kept.first().clip);
    const QString clip = folderOf(kept.first()) + QStringLiteral("/") + kept.first().clip->fileName;
    platform::FrameGrabber grabber(clip);
    const std::optional<QImage> frame = grabber.imageAt(0.5);
    ASSERT_TRUE(frame) << grabber.errorText().toStdString();
    EXPECT_GT(meanLuminance(*frame), 0.2) << "the clip is black";
}
