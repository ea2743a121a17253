// The real application on the test display with empty settings: the setup
// window comes up by itself, a user completes it with the pointer and the
// keyboard, and the first project is in projects.json afterwards.

#include "TestXClient.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/setup/FixHandoffStepView.h"
#include "ui/setup/SetupWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// What xdotool printed, or nothing when it failed.
std::optional<QString> xdotoolOutput(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

std::optional<QString> visibleSetupWindow()
{
    const std::optional<QString> found =
        xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QStringLiteral("^Set Up Tollix$")});
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->split(u'\n').first();
}

std::optional<QSize> windowSize(const QString &window)
{
    const std::optional<QString> shell =
        xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!shell)
        return std::nullopt;
    int width = -1;
    int height = -1;
    for (const QString &line : shell->split(u'\n')) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            width = line.mid(6).toInt();
        if (line.startsWith(QStringLiteral("HEIGHT=")))
            height = line.mid(7).toInt();
    }
    if (width < 0 || height < 0)
        return std::nullopt;
    return QSize(width, height);
}

// Where "Skip for now" lies in the window: the same window laid out here.
QPoint skipButtonPoint()
{
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    QTemporaryDir library;
    LibraryStore store(library.path());
    AppModel model(settings, store, {}, false);
    SetupWindow::Environment environment;
    environment.timers = &TimerSource::system();
    SetupWindow window(model, environment);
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
        // No agent tools to look for: the start-up scan stays quick.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        tollix.setProcessEnvironment(environment);
        tollix.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    void TearDown() override
    {
        if (tollix.state() != QProcess::NotRunning) {
            tollix.terminate();
            if (!tollix.waitForFinished(30'000)) {
                tollix.kill();
                tollix.waitForFinished(10'000);
            }
        }
    }

    QString settingsFile() const
    {
        return m_home.filePath(QStringLiteral("config/tollix/defaults.json"));
    }

    QString library;
    QProcess tollix;

private:
    QTemporaryDir m_home;
};

TEST_F(OnboardingOnDisplay, FirstStartWalksThroughSetupToTheFirstProject)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    const QPoint skip = skipButtonPoint();
    ASSERT_FALSE(skip.isNull());

    tollix.start(QStringLiteral(TOLLIX_BINARY), {});
    ASSERT_TRUE(tollix.waitForStarted());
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
