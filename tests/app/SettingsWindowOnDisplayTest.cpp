// The real application on the test display: the settings window opens as
// the tray menu's "Settings…" opens it, and its keys work as a person would
// type them: the search, the sidebar, the project switcher and Escape.

#include "SettingsHostDriver.h"
#include "TestXClient.h"
#include "XdotoolQueries.h"
#include "support/WaitFor.h"

#include "model/Project.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

class SettingsWindowOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        QList<Project> projects;
        for (const char *name : {"Storefront", "Checkout"}) {
            Project project;
            project.id = QUuid::createUuid();
            project.name = QString::fromUtf8(name);
            project.createdAt = QDateTime::currentDateTimeUtc();
            projects.append(project);
        }
        LibraryStore(host.library()).saveProjects(projects);
        host.finishSetup(projects[0].id,
                         [](AppSettings &settings) { settings.setMcpEnabled(false); });
        ASSERT_TRUE(settings.start()) << "the window did not open: " << settings.log();
    }

    QString output() { return settings.output(); }
    int said(const QString &line) { return settings.said(line); }
    bool pressUntil(const QStringList &keys, const QString &line)
    {
        return settings.pressUntil(keys, line);
    }

    test::OnDisplayHost host;
    test::SettingsHostDriver settings{host};
};

} // namespace

TEST_F(SettingsWindowOnDisplay, TheKeysFindMoveSwitchAndClose)
{
    // "Settings…" opens the window at the overview, its sidebar focused.
    EXPECT_TRUE(output().contains(QStringLiteral("shown section overview")));
    ASSERT_TRUE(settings.focusWindow()) << output().toStdString();
    const std::optional<QRect> frame = test::windowGeometry(settings.window());
    ASSERT_TRUE(frame);
    EXPECT_GE(frame->width(), 780);
    EXPECT_GE(frame->height(), 520);

    // "/" opens the search; "fps" and Return open the recording section.
    ASSERT_TRUE(pressUntil({"slash"}, QStringLiteral("search open"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"f", "p", "s", "Return"}, QStringLiteral("section recording")))
        << output().toStdString();
    EXPECT_GE(said(QStringLiteral("search closed")), 1);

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
    EXPECT_GE(said(QStringLiteral("switcher closed")), 1);

    // Escape: the first leaves the search field for its results, the second
    // closes the search, the third the window.
    ASSERT_TRUE(pressUntil({"slash"}, QStringLiteral("search open"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("focus projectSearchResults")))
        << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("search closed"))) << output().toStdString();
    ASSERT_TRUE(pressUntil({"Escape"}, QStringLiteral("hidden"))) << output().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return settings.window().isEmpty(); }, 30s));
}
