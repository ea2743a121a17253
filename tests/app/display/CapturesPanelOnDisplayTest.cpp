// The real application on the test display: the project window opens on its
// Captures section with the keyboard in the page, and j, k and Return work
// through the captures as a person would type them.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "model/JsonCoding.h"
#include "model/Project.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

class CapturesPanelOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_host.isValid());
        const QString library = m_host.library();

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

        m_host.finishSetup(project.id,
                           [](AppSettings &settings) { settings.setMcpEnabled(false); });

        m_host.setChannels(QProcess::MergedChannels);
        // A desktop with a tray, as most are.
        ASSERT_TRUE(m_host.startTray());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_CAPTURES_HOST)));
        ASSERT_TRUE(waitForOutput(QStringLiteral("shown"), 120s)) << "the window did not open";
    }

    bool waitForOutput(const QString &line, std::chrono::milliseconds limit = 30s)
    {
        return m_host.waitForOutput(line, limit);
    }

    // Everything the host printed so far.
    QString output() { return m_host.output(); }

    // The host's project window: of its windows, the one as large as a
    // window (the capture bar and panels are smaller).
    QString projectWindow()
    {
        const QString pid = QString::number(m_host.processId());
        for (const QString &id :
             test::findWindows({"--all", "--onlyvisible", "--pid", pid, "--name", "."})) {
            const std::optional<QRect> geometry = test::windowGeometry(id);
            if (geometry && geometry->width() >= 700)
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
                test::xdotool({"windowfocus", "--sync", window});
                return test::focusedWindow() == window;
            },
            30s);
    }

    BugCapture older;
    BugCapture newer;

private:
    test::OnDisplayHost m_host;
};

TEST_F(CapturesPanelOnDisplay, KeysWorkThroughTheCaptures)
{
    ASSERT_TRUE(focusProjectWindow()) << output().toStdString();
    // The page starts on the saved capture (the first capture row shown):
    // g o goes to the top, j to the folded Done header, Return unfolds it,
    // j j k lands on its newest row and Return opens that in the Bugs
    // window.
    for (const char *key : {"g", "o", "j", "Return", "j", "j", "k", "Return"})
        ASSERT_TRUE(test::xdotool({"key", "--delay", "60", key}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("bugs ") + json::uuidText(newer.id)))
        << output().toStdString();
    EXPECT_FALSE(output().contains(json::uuidText(older.id)));

    // j moves on to the older one. The Bugs window may have taken the
    // keyboard: it goes back to the project window first.
    ASSERT_TRUE(focusProjectWindow());
    for (const char *key : {"j", "Return"})
        ASSERT_TRUE(test::xdotool({"key", "--delay", "60", key}));
    EXPECT_TRUE(waitForOutput(QStringLiteral("bugs ") + json::uuidText(older.id)))
        << output().toStdString();
}

} // namespace
