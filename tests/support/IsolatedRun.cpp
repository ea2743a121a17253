#include "support/IsolatedRun.h"

#include <QCoreApplication>
#include <QProcess>

#include <chrono>

namespace tollix::test {

namespace {

const char *const isolatedVariable = "TOLLIX_TEST_ISOLATED_RUN";

// Starting a launcher may start services of its own (a display, a keyring).
constexpr std::chrono::milliseconds childLimit{120'000};

QString currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
}

} // namespace

bool inIsolatedRun()
{
    return !qEnvironmentVariableIsEmpty(isolatedVariable);
}

::testing::AssertionResult runCurrentTestIsolated(const QStringList &launcher)
{
    if (launcher.isEmpty())
        return ::testing::AssertionFailure() << "no launcher given";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(isolatedVariable), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher.first(),
                launcher.mid(1) +
                    QStringList{QCoreApplication::applicationFilePath(),
                                QStringLiteral("--gtest_filter=") + currentTestName()});
    if (!child.waitForStarted(int(childLimit.count())))
        return ::testing::AssertionFailure()
               << launcher.first().toStdString()
               << " did not start: " << child.errorString().toStdString();
    const bool finished = child.waitForFinished(int(childLimit.count()));
    const QByteArray output = child.readAll();
    if (!finished) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the isolated run did not finish:\n"
                                             << output.toStdString();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ::testing::AssertionFailure() << "the isolated run failed:\n"
                                             << output.toStdString();
    if (!output.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << "the isolated run ran no test:\n"
                                             << output.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace tollix::test
