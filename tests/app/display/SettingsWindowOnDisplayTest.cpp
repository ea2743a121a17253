// The real application on the test display: the settings window opens as
// the tray menu's "Settings…" opens it, and its keys work as a person would
// type them: the search, the sidebar, the project switcher and Escape.

#include "FakeAgentTools.h"
#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "model/MutedErrors.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

class SettingsWindowOnDisplay : public ::testing::Test
{
protected:
    static constexpr const char *mutedSource = "src:https://cdn.example/analytics.js";
    static constexpr const char *mutedSignature = "sig:exception|page|boom";

    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_host.isValid());
        QList<Project> projects;
        for (const char *name : {"Storefront", "Checkout"}) {
            Project project;
            project.id = QUuid::createUuid();
            project.name = QString::fromUtf8(name);
            project.createdAt = QDateTime::currentDateTimeUtc();
            projects.append(project);
        }
        LibraryStore(m_host.library()).saveProjects(projects);
        m_host.finishSetup(projects[0].id, [](AppSettings &settings) {
            settings.setMcpEnabled(false);
            settings.changeMutedErrors([](MutedErrors &muted) {
                muted.keys = {QString::fromUtf8(mutedSource), QString::fromUtf8(mutedSignature)};
            });
        });
        m_host.setChannels(QProcess::MergedChannels);
        // A desktop with a tray, as most are.
        ASSERT_TRUE(m_host.startTray());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_SETTINGS_HOST)));
        ASSERT_TRUE(m_host.waitForOutput(QStringLiteral("shown"), 120s))
            << "the window did not open: " << m_host.output().toStdString();
    }

    QString output() { return m_host.output(); }

    // How many times the host said line.
    int said(const QString &line) { return int(output().count(line + u'\n')); }

    // Presses the keys one after another and waits until the host says
    // line once more than it had.
    bool pressUntil(const QStringList &keys, const QString &line)
    {
        const int before = said(line);
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"),
                              QStringLiteral("80")};
        arguments += keys;
        if (!test::xdotool(arguments))
            return false;
        return test::waitFor([&] { return said(line) > before; }, 30s);
    }

    // The view that has the keyboard, as the host last said.
    QString lastFocus()
    {
        const QStringList lines = output().split(u'\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (line->startsWith(QStringLiteral("focus ")))
                return line->mid(6);
        }
        return {};
    }

    // Presses Tab until view has the keyboard, each press waiting for the
    // keyboard to move; at most presses times.
    bool tabTo(const QString &view, int presses)
    {
        for (int press = 0; press < presses; ++press) {
            if (lastFocus() == view)
                return true;
            const qsizetype before = output().count(QStringLiteral("focus "));
            if (!test::xdotool({"key", "Tab"}))
                return false;
            if (!test::waitFor([&] { return output().count(QStringLiteral("focus ")) > before; },
                               30s))
                return false;
        }
        return lastFocus() == view;
    }

    QString settingsWindow()
    {
        const QString pid = QString::number(m_host.processId());
        const QStringList found = test::findWindows(
            {"--all", "--onlyvisible", "--pid", pid, "--name", "^Tollix Settings$"});
        return found.isEmpty() ? QString() : found.first();
    }

    bool focusSettingsWindow()
    {
        return test::waitFor(
            [&] {
                const QString window = settingsWindow();
                if (window.isEmpty())
                    return false;
                test::xdotool({"windowfocus", "--sync", window});
                return test::focusedWindow() == window;
            },
            30s);
    }

    test::OnDisplayHost m_host;
};

} // namespace

TEST_F(SettingsWindowOnDisplay, TheKeysFindMoveSwitchAndClose)
{
    // "Settings…" opens the window at the overview, its sidebar focused.
    EXPECT_TRUE(output().contains(QStringLiteral("shown section overview")));
    ASSERT_TRUE(focusSettingsWindow()) << output().toStdString();
    const std::optional<QRect> frame = test::windowGeometry(settingsWindow());
    ASSERT_TRUE(frame);
    EXPECT_GE(frame->width(), 780);
    EXPECT_GE(frame->height(), 520);

    // "/" opens the search; "fps" and Return open the recording section.
    ASSERT_TRUE(pressUntil({"slash"}, QStringLiteral("search open"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"f", "p", "s", "Return"}, QStringLiteral("section recording")))
        << output().toStdString();
    // Said by the closing view, which may come a moment after the line
    // waited for above.
    EXPECT_TRUE(test::waitFor([&] { return said(QStringLiteral("search closed")) >= 1; }, 30s))
        << output().toStdString();

    // Alt+H gives the sidebar the keyboard; j j walks two sections down and
    // Return hands the keyboard to the page.
    ASSERT_TRUE(pressUntil({"alt+h"}, QStringLiteral("focus projectSidebar")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"j", "j"}, QStringLiteral("section issues"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Return"}, QStringLiteral("focus projectPage")))
        << output().toStdString();

    // Back to the project row with Alt+H and g o; Return opens the switcher
    // on the active project, j moves to the other and Return makes it
    // active.
    ASSERT_TRUE(pressUntil({"alt+h", "g", "o"}, QStringLiteral("section overview")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"Return"}, QStringLiteral("switcher open"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"j", "Return"}, QStringLiteral("active Checkout")))
        << output().toStdString();
    // Said by the closing view, which may come a moment after the line
    // waited for above.
    EXPECT_TRUE(test::waitFor([&] { return said(QStringLiteral("switcher closed")) >= 1; }, 30s))
        << output().toStdString();

    // Escape: the first leaves the search field for its results, the second
    // closes the search, the third the window.
    ASSERT_TRUE(pressUntil({"slash"}, QStringLiteral("search open"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("focus projectSearchResults")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("search closed"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("hidden"))) << output().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return settingsWindow().isEmpty(); }, 30s));
}

TEST_F(SettingsWindowOnDisplay, UnmutingOnTheMutedErrorsSheetChangesTheSettingsFile)
{
    ASSERT_TRUE(focusSettingsWindow()) << output().toStdString();
    // Six sections down the sidebar is Browser errors; Return hands the
    // page the keyboard, and Tab walks it to Manage.
    ASSERT_TRUE(pressUntil({"j", "j", "j", "j", "j", "j"}, QStringLiteral("section browser")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"Return"}, QStringLiteral("focus projectPage")))
        << output().toStdString();
    ASSERT_TRUE(tabTo(QStringLiteral("manageMutedErrors"), 12)) << output().toStdString();
    const QString unmute = QStringLiteral("unmute:") + QString::fromUtf8(mutedSignature);
    ASSERT_TRUE(test::xdotool({"key", "space"}));
    ASSERT_TRUE(
        test::waitFor([&] { return lastFocus() != QStringLiteral("manageMutedErrors"); }, 30s))
        << output().toStdString();
    ASSERT_TRUE(tabTo(unmute, 8)) << output().toStdString();
    ASSERT_TRUE(test::xdotool({"key", "space"}));

    const auto stored = [this] {
        platform::UserDefaults defaults(m_host.settingsFile());
        return AppSettings(defaults).mutedErrors().keys;
    };
    EXPECT_TRUE(test::waitFor(
        [&] { return stored() == QSet<QString>{QString::fromUtf8(mutedSource)}; }, 30s))
        << output().toStdString();
}

TEST_F(SettingsWindowOnDisplay, TheDictationPageTakesTheKeyboardAndSavesTheVocabulary)
{
    ASSERT_TRUE(focusSettingsWindow()) << output().toStdString();
    // Three sections down the sidebar is Dictation; Return hands its editor
    // the keyboard.
    ASSERT_TRUE(pressUntil({"j", "j", "j"}, QStringLiteral("section dictation")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"Return"}, QStringLiteral("focus dictationVocabulary")))
        << output().toStdString();
    ASSERT_TRUE(test::xdotool({"type", "--delay", "40", "Tollix, ffmpeg, tollix"}));
    ASSERT_TRUE(tabTo(QStringLiteral("saveVocabulary"), 4)) << output().toStdString();
    ASSERT_TRUE(test::xdotool({"key", "space"}));

    const auto stored = [this] {
        platform::UserDefaults defaults(m_host.settingsFile());
        return AppSettings(defaults).dictationVocabulary();
    };
    EXPECT_TRUE(test::waitFor(
        [&] {
            return stored() == QStringList({"Tollix", "ffmpeg"});
        },
        30s))
        << output().toStdString();
}

namespace {

// The window over a stand-in agent tool on the PATH the user's login shell
// gives, put there before the application starts.
class CodingAgentOnDisplay : public SettingsWindowOnDisplay
{
protected:
    CodingAgentOnDisplay()
    {
        tools.install("claude");
        tools.setVersion("claude", "2.0.14\n");
        tools.setSignIn("claude", R"({"loggedIn":true})");
        tools.setReply("claude", R"({"type":"result","subtype":"success","is_error":false,
            "result":"OK","modelUsage":{"claude-sonnet-4-5":{"inputTokens":12}}})");
        // The host took its environment when it was made, before the tools.
        for (const char *name : {"SHELL", "HOME", "TMPDIR"})
            m_host.setVariable(QString::fromLatin1(name), qEnvironmentVariable(name));
    }

    test::FakeAgentTools tools;
};

} // namespace

TEST_F(CodingAgentOnDisplay, ChoosingTheStandInAndTestingItReportsSuccess)
{
    ASSERT_TRUE(focusSettingsWindow()) << output().toStdString();
    // Down the sidebar to AI analysis; Return hands its page the keyboard.
    for (int press = 0; press < 14 && !output().contains(QStringLiteral("section analysis"));
         ++press) {
        const qsizetype before = output().count(QStringLiteral("section "));
        ASSERT_TRUE(test::xdotool({"key", "j"}));
        ASSERT_TRUE(
            test::waitFor([&] { return output().count(QStringLiteral("section ")) > before; }, 30s))
            << output().toStdString();
    }
    ASSERT_TRUE(output().contains(QStringLiteral("section analysis"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Return"}, QStringLiteral("focus projectPage")))
        << output().toStdString();

    // The scan offers the stand-in after "Choose…"; Down chooses it.
    ASSERT_TRUE(
        test::waitFor([&] { return tabTo(QStringLiteral("analysisAgentPicker"), 12); }, 60s))
        << output().toStdString();
    const auto stored = [this] {
        platform::UserDefaults defaults(m_host.settingsFile());
        return AppSettings(defaults).analysisAgentID();
    };
    EXPECT_TRUE(test::waitFor(
        [&] {
            test::xdotool({"key", "Down"});
            return stored() == QStringLiteral("claude");
        },
        60s))
        << output().toStdString();

    // Choosing it runs the free check, which asks the agent once; Test
    // agent asks it again.
    const QString answered =
        QStringLiteral("agent ok Claude Code answered using claude-sonnet-4-5.");
    ASSERT_TRUE(test::waitFor([&] { return said(answered) == 1; }, 120s)) << output().toStdString();
    ASSERT_TRUE(tabTo(QStringLiteral("testAgent"), 12)) << output().toStdString();
    ASSERT_TRUE(test::xdotool({"key", "space"}));
    EXPECT_TRUE(test::waitFor([&] { return said(answered) == 2; }, 120s)) << output().toStdString();
    EXPECT_TRUE(tools.ran("claude"));
}
