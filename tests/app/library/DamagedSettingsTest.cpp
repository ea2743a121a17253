// A settings file that cannot be read is kept aside, and the application
// does not take itself for a first start (which would open setup again as
// if nothing had been set up). No display: the offscreen platform.

#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

TEST(DamagedSettings, AreKeptAsideAndAreNoFirstStart)
{
    test::OnDisplayHost host(test::OnDisplayHost::Home::own, QStringLiteral("offscreen"));
    ASSERT_TRUE(host.isValid());
    const QByteArray damaged = R"({"hasCompletedOnboarding": {"type": "bool", "value": tr)";
    QDir().mkpath(QFileInfo(host.settingsFile()).absolutePath());
    QFile file(host.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));
    const QString keptAside = host.settingsFile() + QStringLiteral(".damaged");
    // Read as raw JSON: a reader of the settings would itself move a file
    // it cannot read aside.
    EXPECT_TRUE(test::waitFor(
        [&] {
            return QJsonDocument::fromJson(test::fileContents(host.settingsFile()))
                .object()
                .value(QStringLiteral("hasCompletedOnboarding"))
                .toObject()
                .value(QStringLiteral("value"))
                .toBool();
        },
        60s));
    host.stop(10s);
    EXPECT_EQ(test::fileContents(keptAside), damaged);
}
