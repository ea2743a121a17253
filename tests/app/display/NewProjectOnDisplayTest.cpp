// The real application on the test display with a library of one project:
// the new-project window opens, a user picks one of two browser windows as
// the source, names the project and creates it with the pointer and the
// keyboard, and projects.json holds the second project, which is active.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"

#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// Two windows of one browser, as the window listing sees Chromium's.
const QString browserClass = QStringLiteral("Chromium");
const QString firstTitle = QStringLiteral("Tollix Docs - Chromium");
const QString secondTitle = QStringLiteral("Tollix Shop - Chromium");

QString windowKey(const QString &title)
{
    return QStringLiteral("window:") + browserClass + QStringLiteral(":") + title;
}

class NewProjectOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_host.isValid());
        library = m_host.library();
        // No agent tools to look for: the window's agent scan stays quick.
        m_host.setPath(QStringLiteral("/usr/bin:/bin"));

        first.id = QUuid::createUuid();
        first.name = QStringLiteral("Existing");
        first.createdAt = QDateTime::currentDateTimeUtc();
        LibraryStore(library).saveProjects({first});
        m_host.editSettings([&](AppSettings &settings) {
            settings.setHasCompletedOnboarding(true);
            settings.setActiveProjectID(idText(first.id));
            settings.setAutoAnalyze(false);
            settings.setMcpEnabled(false);
        });
    }

    static QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    QString settingsFile() const { return m_host.settingsFile(); }

    void startHost()
    {
        // A desktop with a tray, as most are.
        ASSERT_TRUE(m_host.startTray());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_NEW_PROJECT_HOST)));
    }

    // The next whole line the host prints that starts with prefix.
    std::optional<QString> lineStarting(const QString &prefix,
                                        std::chrono::milliseconds limit = 30s)
    {
        return m_host.nextLineStarting(prefix, limit);
    }

    struct Place
    {
        QPoint point;
        bool shown = false;
    };

    std::optional<Place> whereIs(const QString &part)
    {
        m_host.write(QStringLiteral("where %1\n").arg(part));
        const std::optional<QString> line = lineStarting(part + QStringLiteral(" "));
        if (!line)
            return std::nullopt;
        const QStringList fields = line->split(u' ');
        if (fields.size() != 4)
            return std::nullopt;
        return Place{QPoint(fields[1].toInt(), fields[2].toInt()), fields[3] == u"1"};
    }

    // Clicks the centre of a part of the window, scrolling the section
    // column with the wheel until it shows.
    bool click(const QString &part)
    {
        std::optional<Place> place = whereIs(part);
        for (int turn = 0; place && !place->shown && turn < 40; ++turn) {
            if (!test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                QStringLiteral("--window"), window, QStringLiteral("380"),
                                QStringLiteral("300"), QStringLiteral("click"),
                                QStringLiteral("5")}))
                return false;
            place = whereIs(part);
        }
        if (!place || !place->shown) {
            ADD_FAILURE() << "no shown " << part.toStdString();
            return false;
        }
        return test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                              QStringLiteral("--window"), window, QString::number(place->point.x()),
                              QString::number(place->point.y()), QStringLiteral("click"),
                              QStringLiteral("1")});
    }

    QString library;
    Project first;
    // The new-project window's X window.
    QString window;

private:
    test::OnDisplayHost m_host;
};

} // namespace

TEST_F(NewProjectOnDisplay, PickedBrowserWindowBecomesTheNewActiveProjectsSource)
{
    test::TestXClient browser;
    ASSERT_TRUE(browser.isConnected());
    browser.createWindow({firstTitle, browserClass, 4646, QRect(40, 40, 320, 200)});
    browser.createWindow({secondTitle, browserClass, 4646, QRect(80, 80, 320, 200)});

    startHost();
    const std::optional<QString> ready = lineStarting(QStringLiteral("ready "), 120s);
    ASSERT_TRUE(ready) << "the new-project window did not open";
    window = ready->section(u' ', 1, 1);
    // With no browser tabs, the window listing is where the draft starts,
    // on one of the two windows; the user picks the other.
    const QString preselected = ready->section(u' ', 2);
    ASSERT_TRUE(preselected == windowKey(firstTitle) || preselected == windowKey(secondTitle))
        << preselected.toStdString();
    const QString picked =
        preselected == windowKey(firstTitle) ? windowKey(secondTitle) : windowKey(firstTitle);

    ASSERT_TRUE(test::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    ASSERT_TRUE(click(QStringLiteral("windowKind")));
    // The open list highlights the current window; Down moves to the other.
    ASSERT_TRUE(click(QStringLiteral("sourceMenu")));
    ASSERT_TRUE(
        test::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                       QStringLiteral("Down"), QStringLiteral("Return")}));

    // The name field starts with a suggestion; the user's name replaces it.
    ASSERT_TRUE(click(QStringLiteral("name")));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                               QStringLiteral("20"), QStringLiteral("Display Shop")}));
    ASSERT_TRUE(click(QStringLiteral("create")));

    QList<Project> projects;
    ASSERT_TRUE(test::waitFor(
        [&] {
            projects = LibraryStore(library).loadProjects();
            return projects.size() == 2;
        },
        30s))
        << "projects.json did not get the second project";
    EXPECT_EQ(projects.first().id, first.id);
    const Project &created = projects.last();
    EXPECT_EQ(created.name, QStringLiteral("Display Shop"));
    EXPECT_EQ(created.sourceKey, picked);
    EXPECT_TRUE(test::waitFor(
        [&] {
            platform::UserDefaults written(settingsFile());
            return AppSettings(written).activeProjectID() == idText(created.id);
        },
        30s))
        << "the new project did not become active";
    // Created, the window goes.
    EXPECT_TRUE(test::waitFor([&] {
        const std::optional<Place> place = whereIs(QStringLiteral("create"));
        return !place || !place->shown;
    }));
}
