// Where toasts land on the test display, as the X server has them: every
// kind, shown again and again, appears at the top centre of the pointer's
// screen from the moment it is mapped, and a toast shown while the quick
// capture window is open keeps clear of it.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/WindowMapWatch.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include <QList>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

std::string describe(const QRect &frame)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .toStdString();
}

class ToastsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(watch.isValid());
        screen = QRect(QPoint(0, 0), test::displaySize());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_TOAST_HOST)));
    }

    void TearDown() override
    {
        if (host.state() == QProcess::Running) {
            host.write("quit\n");
            if (!host.waitForFinished(30'000))
                host.kill();
        }
    }

    QString ask(const QString &command)
    {
        host.write((command + QLatin1Char('\n')).toUtf8());
        if (!test::waitFor([this] { return host.canReadLine(); }, 60s))
            return QStringLiteral("no answer to ") + command;
        return QString::fromUtf8(host.readLine()).trimmed();
    }

    // Shows a toast of kind; its window.
    quint64 showToast(const QString &kind)
    {
        const QString answer = ask(QStringLiteral("toast ") + kind);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("toast "))) << answer.toStdString();
        return answer.section(QLatin1Char(' '), 1).toULongLong();
    }

    test::WindowMapWatch watch;
    QRect screen;
    test::OnDisplayHost m_host{test::OnDisplayHost::Home::shared};
    QProcess &host = m_host.process();
};

} // namespace

TEST_F(ToastsOnDisplay, EveryKindLandsAtTheTopCentreEveryTime)
{
    const QStringList kinds{"confirmation", "refusal", "notice", "failure", "action", "long"};
    const QList<QPoint> pointers{{300, 700}, {1700, 150}, {960, 1000}};
    quint64 toast = 0;
    for (const QPoint &pointer : pointers) {
        ASSERT_TRUE(test::xdotool(
            {"mousemove", "--sync", QString::number(pointer.x()), QString::number(pointer.y())}));
        // Each toast replaces the last while it shows; the first of a round
        // comes after the last one hid.
        for (const QString &kind : kinds) {
            toast = showToast(kind);
            ASSERT_NE(toast, 0u) << kind.toStdString();
        }
        ASSERT_TRUE(
            test::waitFor([&] { return watch.maps(toast) > 0 && !watch.isMapped(toast); }, 30s))
            << "the toast did not hide";
        const QList<test::WindowMapWatch::Sighting> seen = watch.takeSightings(toast);
        ASSERT_FALSE(seen.isEmpty());
        for (const test::WindowMapWatch::Sighting &sighting : seen) {
            const QRect &frame = sighting.frame;
            EXPECT_NEAR(frame.center().x() + 0.5, screen.center().x() + 0.5, 1)
                << "shown at " << describe(frame);
            EXPECT_EQ(frame.top(), screen.top() + 24) << "shown at " << describe(frame);
            EXPECT_TRUE(screen.contains(frame)) << "shown at " << describe(frame);
            // The window manager never gets to place it elsewhere.
            EXPECT_TRUE(sighting.overrideRedirect) << "shown at " << describe(frame);
        }
    }
    EXPECT_GE(watch.maps(toast), int(pointers.size()));
}

TEST_F(ToastsOnDisplay, AToastKeepsClearOfTheOpenQuickWindow)
{
    ASSERT_TRUE(test::xdotool({"mousemove", "--sync", "960", "600"}));
    const QStringList answer = ask(QStringLiteral("quick")).split(QLatin1Char(' '));
    ASSERT_EQ(answer.size(), 5) << answer.join(QLatin1Char(' ')).toStdString();
    const QRect quick(answer[1].toInt(), answer[2].toInt(), answer[3].toInt(), answer[4].toInt());
    ASSERT_TRUE(quick.intersects(QRect(screen.center().x() - 150, screen.top() + 24, 300, 60)))
        << "the quick window is not where a toast would go: " << describe(quick);

    // Each toast is shown after the last one hid.
    int maps = 0;
    for (const QString &kind : {QStringLiteral("failure"), QStringLiteral("long")}) {
        SCOPED_TRACE(kind.toStdString());
        const quint64 toast = showToast(kind);
        ASSERT_TRUE(
            test::waitFor([&] { return watch.maps(toast) > maps && !watch.isMapped(toast); }, 30s))
            << "the toast did not show and hide";
        maps = watch.maps(toast);
        const QList<test::WindowMapWatch::Sighting> seen = watch.takeSightings(toast);
        ASSERT_FALSE(seen.isEmpty());
        for (const test::WindowMapWatch::Sighting &sighting : seen) {
            const QRect &frame = sighting.frame;
            EXPECT_FALSE(frame.intersects(quick)) << "shown at " << describe(frame);
            EXPECT_EQ(frame.top(), quick.bottom() + 1 + 8) << "shown at " << describe(frame);
            EXPECT_NEAR(frame.center().x() + 0.5, screen.center().x() + 0.5, 1);
            EXPECT_TRUE(screen.contains(frame)) << "shown at " << describe(frame);
        }
    }
}
