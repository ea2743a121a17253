// The real application on the test display with empty settings: the setup
// window comes up by itself, a user completes it with the pointer and the
// keyboard, and the first project is in projects.json afterwards.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/SourcesOverModel.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/ports/ModelSetupPort.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/setup/FixHandoffStepView.h"
#include "ui/setup/SetupWindow.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

std::optional<QString> visibleSetupWindow()
{
    const QStringList found =
        test::findWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^Set Up Tollix$")});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<QSize> windowSize(const QString &window)
{
    const std::optional<QRect> geometry = test::windowGeometry(window);
    if (!geometry)
        return std::nullopt;
    return geometry->size();
}

// Where "Skip for now" lies in the window: the same window laid out here.
QPoint skipButtonPoint()
{
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    QTemporaryDir library;
    LibraryStore store(library.path());
    AppModel model(settings, store, {}, false);
    ModelSetupPort port(model);
    SetupWindow::Environment environment;
    environment.timers = &platform::TimerSource::system();
    SetupWindow window(test::setupOver(model, port), environment);
    window.restart();
    window.show();
    auto *view = qobject_cast<FixHandoffStepView *>(window.stepView());
    if (!view)
        return {};
    QPushButton *skip = view->skipButton();
    const QPoint point = skip->mapTo(&window, skip->rect().center());
    window.close();
    return point;
}

class OnboardingOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        // A desktop with a tray, as most are.
        ASSERT_TRUE(host.startTray());
        library = host.library();
        // No agent tools to look for: the start-up scan stays quick.
        host.setPath(QStringLiteral("/usr/bin:/bin"));
    }

    void TearDown() override { host.stop(30s); }

    QString settingsFile() const { return host.settingsFile(); }

    test::OnDisplayHost host;
    QString library;
};

TEST_F(OnboardingOnDisplay, FirstStartWalksThroughSetupToTheFirstProject)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    const QPoint skip = skipButtonPoint();
    ASSERT_FALSE(skip.isNull());

    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));
    std::optional<QString> window;
    ASSERT_TRUE(test::waitFor([&] { return bool(window = visibleSetupWindow()); }, 90s))
        << "the setup window did not open at first start";
    ASSERT_TRUE(test::waitFor([&] { return windowSize(*window) == QSize(820, 518); }, 30s));

    // Skip the fix hand-off; the project step's field has the focus.
    ASSERT_TRUE(
        test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QStringLiteral("--window"), *window, QString::number(skip.x()),
                       QString::number(skip.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(test::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window}));
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                               QStringLiteral("20"), QStringLiteral("Display QA")}));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

    // The permissions step takes its own height; Return on its focused
    // finish button ends setup and closes the window.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<QSize> size = windowSize(*window);
            return size && size->height() != 518;
        },
        30s))
        << "the permissions step did not come";
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(test::waitFor([&] { return !visibleSetupWindow(); }, 30s))
        << "the setup window stayed open";

    const QList<Project> projects = LibraryStore(library).loadProjects();
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects.first().name, QStringLiteral("Display QA"));
    ASSERT_TRUE(test::waitFor(
        [&] {
            platform::UserDefaults written(settingsFile());
            AppSettings settings(written);
            return settings.hasCompletedOnboarding() && !settings.onboardingAtPermissions() &&
                   settings.activeProjectID() ==
                       projects.first().id.toString(QUuid::WithoutBraces).toUpper();
        },
        30s));
}

} // namespace
