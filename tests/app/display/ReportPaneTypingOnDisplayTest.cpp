#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The host's answer to "report": title field text, caret, the model's title.
QStringList askHost(QProcess &host)
{
    host.write("report\n");
    QStringList answer;
    test::waitFor([&] {
        if (!host.canReadLine())
            return false;
        answer = QString::fromUtf8(host.readLine()).trimmed().split(QLatin1Char('|'));
        return true;
    });
    return answer;
}

} // namespace

TEST(ReportPaneTypingOnDisplay, TypingWhileTheModelSavesKeepsTheCaret)
{
    QTemporaryDir library;
    test::OnDisplayHost display(test::OnDisplayHost::Home::shared);
    display.setChannels(QProcess::SeparateChannels);
    ASSERT_TRUE(display.start(QStringLiteral(TOLLIX_REPORT_PANE_HOST), {library.path()}));
    QProcess &host = display.process();
    QString ready;
    ASSERT_TRUE(test::waitFor(
        [&] {
            if (!host.canReadLine())
                return false;
            ready = QString::fromUtf8(host.readLine()).trimmed();
            return true;
        },
        std::chrono::seconds(30)));
    ASSERT_TRUE(ready.startsWith(QStringLiteral("ready "))) << ready.toStdString();
    const QString window = ready.mid(6);

    ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "40", "alpha beta gamma"}));

    const QStringList expected{"alpha beta gammaTitle", "16", "alpha beta gammaTitle"};
    QStringList answer;
    EXPECT_TRUE(test::waitFor(
        [&] {
            answer = askHost(host);
            return answer == expected;
        },
        std::chrono::seconds(30)))
        << answer.join('|').toStdString();

    host.write("quit\n");
    EXPECT_TRUE(host.waitForFinished(10000));
}
