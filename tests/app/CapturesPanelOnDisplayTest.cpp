// The real application on the test display: the project window opens on its
// Captures section with the keyboard in the page, and j, k and Return work
// through the captures as a person would type them.

#include "TestXClient.h"
#include "support/WaitFor.h"

#include "model/JsonCoding.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class CapturesPanelOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_home.isValid());
        const QString library = m_home.filePath(QStringLiteral("library"));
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

        // One project with a session holding two finished captures and one
        // saved for later.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Captures page test");
        project.createdAt = start;
        LibraryStore store(library);
        store.saveProjects({project});
        Session session;
        session.id = QUuid::createUuid();
        session.name = project.name;
        session.startedAt = start;
        session.endedAt = start.addSecs(600);
        session.folderName = LibraryStore::folderName(start, session.id);
        session.projectID = project.id;
        store.ensureSessionFolder(session);
        ASSERT_TRUE(LibraryStore::writeAtomically(*store.sessionFolder(session) + "/session.json",
                                                  LibraryStore::encode(session.toJson())));
        const auto capture = [&](qint64 number, const BugStatus &status) {
            BugCapture made;
            made.id = QUuid::createUuid();
            made.sessionID = session.id;
            made.number = number;
            made.createdAt = start.addSecs(number * 60);
            made.status = status;
            made.comment = QStringLiteral("Capture %1").arg(number);
            made.folderName = QStringLiteral("bug-%1").arg(number);
            store.saveBug(made, session);
            return made;
        };
        older = capture(1, BugStatus::analyzed());
        newer = capture(2, BugStatus::analyzed());
        capture(3, BugStatus::savedForLater());

        platform::UserDefaults defaults(
            m_home.filePath(QStringLiteral("config/tollix/defaults.json")));
        AppSettings settings(defaults);
        settings.setHasCompletedOnboarding(true);
        settings.setActiveProjectID(project.id.toString(QUuid::WithoutBraces).toUpper());
        settings.setAutoAnalyze(false);
        settings.setPlayCaptureSound(false);
        settings.setMcpEnabled(false);

        m_host.setProcessEnvironment(environment);
        m_host.setProcessChannelMode(QProcess::MergedChannels);
        m_host.setReadChannel(QProcess::StandardOutput);
        m_host.start(QStringLiteral(TOLLIX_CAPTURES_HOST), {});
        ASSERT_TRUE(m_host.waitForStarted());
        ASSERT_TRUE(waitForOutput(QStringLiteral("shown"), 120s)) << "the window did not open";
    }

    void TearDown() override
    {
        if (m_host.state() != QProcess::NotRunning) {
            m_host.kill();
            m_host.waitForFinished(10'000);
        }
    }

    bool waitForOutput(const QString &line, std::chrono::milliseconds limit = 30s)
    {
        return test::waitFor(
            [&] {
                m_output += QString::fromUtf8(m_host.readAllStandardOutput());
                return m_output.contains(line);
            },
            limit);
    }

    // The host's project window: of its windows, the one as large as a
    // window (the capture bar and panels are smaller).
    QString projectWindow()
    {
        const QString pid = QString::number(m_host.processId());
        const QString ids = run(QStringLiteral("xdotool"),
                                {"search", "--all", "--onlyvisible", "--pid", pid, "--name", "."});
        for (const QString &id : ids.split('\n', Qt::SkipEmptyParts)) {
            const QString shape =
                run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id});
            const QRegularExpression width(QStringLiteral("WIDTH=(\\d+)"));
            const QRegularExpressionMatch match = width.match(shape);
            if (match.hasMatch() && match.captured(1).toInt() >= 700)
                return id;
        }
        return {};
    }

    // The keyboard goes to the project window of the host.
    bool focusProjectWindow()
    {
        return test::waitFor(
            [&] {
                const QString window = projectWindow();
                if (window.isEmpty())
                    return false;
                run(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
                return run(QStringLiteral("xdotool"), {"getwindowfocus"}) == window;
            },
            30s);
    }

    BugCapture older;
    BugCapture newer;
    QString m_output;

private:
    QTemporaryDir m_home;
    QProcess m_host;
};

TEST_F(CapturesPanelOnDisplay, KeysWorkThroughTheCaptures)
{
    ASSERT_TRUE(focusProjectWindow()) << m_output.toStdString();
    // The page starts on the saved capture (the first capture row shown):
    // g o goes to the top, j to the folded Done header, Return unfolds it,
    // j j k lands on its newest row and Return opens that in the Bugs
    // window.
    for (const char *key : {"g", "o", "j", "Return", "j", "j", "k", "Return"})
        ASSERT_TRUE(test::xdotool({"key", "--delay", "60", key}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("bugs ") + json::uuidText(newer.id)))
        << m_output.toStdString();
    EXPECT_FALSE(m_output.contains(json::uuidText(older.id)));

    // j moves on to the older one. The Bugs window may have taken the
    // keyboard: it goes back to the project window first.
    ASSERT_TRUE(focusProjectWindow());
    for (const char *key : {"j", "Return"})
        ASSERT_TRUE(test::xdotool({"key", "--delay", "60", key}));
    EXPECT_TRUE(waitForOutput(QStringLiteral("bugs ") + json::uuidText(older.id)))
        << m_output.toStdString();
}

} // namespace
