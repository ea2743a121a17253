// The quick capture window in the real application on the test display:
// after a mark it opens, takes the keyboard, and sends, dismisses or
// pastes into the capture exactly as the tester does it.

#include "TestXClient.h"
#include "support/WaitFor.h"

#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "model/HotKeyCombo.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The mark's hot key: Ctrl+Alt+Shift+F9, which no other display test uses.
const QString markKey = QStringLiteral("ctrl+alt+shift+F9");

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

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
        ASSERT_TRUE(m_home.isValid());
        library = m_home.filePath(QStringLiteral("library"));
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("TOLLIX_LIBRARY_ROOT"), library);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_home.filePath(QStringLiteral("run")));

        // A project that records the display and fixes by default.
        const AvailableContent content = AvailableContent::read();
        ASSERT_FALSE(content.displays.isEmpty());
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Quick window test");
        project.createdAt = QDateTime::currentDateTimeUtc();
        project.defaultAction = CaptureAction::fix;
        project.sourceKey = CaptureSources::key(CaptureSource{content.displays.first()});
        LibraryStore(library).saveProjects({project});
        platform::UserDefaults defaults(
            m_home.filePath(QStringLiteral("config/tollix/defaults.json")));
        AppSettings settings(defaults);
        settings.setHasCompletedOnboarding(true);
        settings.setActiveProjectID(project.id.toString(QUuid::WithoutBraces).toUpper());
        settings.setSegmentSeconds(1.0);
        settings.setMaxDimension(640);
        settings.setPostRollSeconds(0.5);
        settings.setAutoAnalyze(false);
        settings.setPlayCaptureSound(false);
        settings.setMcpEnabled(false);
        settings.setHotKey(HotKeyCombo{quint16(XK_F9), HotKeyCombo::ctrlModifier |
                                                           HotKeyCombo::altModifier |
                                                           HotKeyCombo::shiftModifier});

        m_host.setProcessEnvironment(environment);
        // The log comes with the output: each commit says so there.
        m_host.setProcessChannelMode(QProcess::MergedChannels);
        m_host.setReadChannel(QProcess::StandardOutput);
        m_host.start(QStringLiteral(TOLLIX_QUICK_HOST), {});
        ASSERT_TRUE(m_host.waitForStarted());
        ASSERT_TRUE(test::waitFor(
            [this] {
                m_output += QString::fromUtf8(m_host.readAllStandardOutput());
                return m_output.contains(QStringLiteral("recording"));
            },
            120s))
            << "the recording did not start";
        ASSERT_TRUE(test::waitFor(
            [this] {
                return !QDir(library + "/Buffer").entryList({"*.mp4"}, QDir::Files).isEmpty();
            },
            60s));
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_host, &m_clipboard}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10'000);
            }
        }
    }

    // The quick window's geometry once it is shown: "WxH".
    std::optional<QSize> quickWindowSize()
    {
        const QString ids = run(QStringLiteral("xdotool"),
                                {"search", "--onlyvisible", "--name", "^Quick capture$"});
        if (ids.isEmpty())
            return std::nullopt;
        const QString geometry =
            run(QStringLiteral("xdotool"), {"getwindowgeometry", ids.split('\n').first()});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
        if (!size.hasMatch())
            return std::nullopt;
        return QSize(size.captured(1).toInt(), size.captured(2).toInt());
    }

    // Marks a bug and waits for its window to be shown and to have the
    // keyboard.
    void mark(int expectedCaptures)
    {
        ASSERT_TRUE(test::xdotool({"key", markKey}));
        ASSERT_TRUE(
            test::waitFor([&] { return captures(library).size() == expectedCaptures; }, 60s))
            << "no capture #" << expectedCaptures << "; the application said:\n"
            << hostOutput().toStdString();
        std::optional<QSize> size;
        ASSERT_TRUE(test::waitFor([&] { return bool(size = quickWindowSize()); }, 30s))
            << "no quick capture window";
        EXPECT_EQ(size->width(), 676);
        ASSERT_TRUE(test::waitFor(
            [] {
                const QString focus = run("xdotool", {"getwindowfocus", "getwindowname"});
                return focus == QStringLiteral("Quick capture");
            },
            30s))
            << "the window did not take the keyboard";
    }

    // Everything the application printed so far.
    QString hostOutput()
    {
        m_output += QString::fromUtf8(m_host.readAllStandardOutput());
        return m_output;
    }

    // How often the window committed capture number.
    int commitsOf(int number)
    {
        hostOutput();
        return m_output.count(QStringLiteral("Quick capture of bug #%1 committed").arg(number));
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
    QTemporaryDir m_home;
    QProcess m_host;
    QString m_output;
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
        return run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
            .contains("image/png");
    }));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+v"}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    waitClosed();
    QJsonObject fifth = committed(5, [](const QJsonObject &r) {
        return r.value("pastedImageFileNames").toArray().size() == 1;
    });
    EXPECT_EQ(fifth.value("pastedImageFileNames").toArray(), QJsonArray{"pasted-1.png"});
    const QImage saved(folderOf(library, 5) + "/pasted-1.png");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(64, 40));
}
