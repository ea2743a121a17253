#include "support/TestKeyring.h"

#include "support/WaitFor.h"

#include <QProcess>
#include <QUuid>

namespace tollix::test {

namespace {

struct ToolResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QByteArray &input = {})
{
    QProcess tool;
    tool.start(program, arguments);
    ToolResult result;
    if (!tool.waitForStarted(int(defaultWaitLimit.count())))
        return result;
    tool.write(input);
    tool.closeWriteChannel();
    result.finished = tool.waitForFinished(int(defaultWaitLimit.count())) &&
                      tool.exitStatus() == QProcess::NormalExit;
    result.exitCode = tool.exitCode();
    result.output = tool.readAllStandardOutput();
    result.errors = tool.readAllStandardError();
    return result;
}

ToolResult runSecretTool(const QStringList &arguments, const QByteArray &input = {})
{
    return runTool(QStringLiteral("secret-tool"), arguments, input);
}

QStringList attributes(const QString &service, const QString &account)
{
    return {QStringLiteral("service"), service, QStringLiteral("account"), account};
}

} // namespace

::testing::AssertionResult TestKeyring::available()
{
    if (qEnvironmentVariableIsEmpty("TOLLIX_TEST_SERVICES"))
        return ::testing::AssertionFailure()
               << "TOLLIX_TEST_SERVICES is not set: run the tests under scripts/with-test-services";
    const QString probeService = QStringLiteral("tollix-test-probe");
    const QString probeAccount = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray probeValue = "probe";
    const ::testing::AssertionResult stored =
        store(probeService, probeAccount, QStringLiteral("Tollix probe"), probeValue);
    const bool answered = stored && lookup(probeService, probeAccount) == probeValue;
    clear(probeService, probeAccount);
    if (!answered)
        return ::testing::AssertionFailure()
               << "the test keyring does not answer (" << stored.message() << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestKeyring::store(const QString &service, const QString &account,
                                              const QString &label, const QByteArray &value)
{
    const ToolResult result =
        runSecretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=") + label} +
                          attributes(service, account),
                      value);
    if (result.finished && result.exitCode == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "secret-tool store failed: " << result.errors.toStdString();
}

std::optional<QByteArray> TestKeyring::lookup(const QString &service, const QString &account)
{
    const ToolResult result =
        runSecretTool(QStringList{QStringLiteral("lookup")} + attributes(service, account));
    if (!result.finished || result.exitCode != 0)
        return std::nullopt;
    return result.output;
}

QStringList TestKeyring::labels(const QString &service, const QString &account)
{
    const ToolResult result =
        runSecretTool(QStringList{QStringLiteral("search"), QStringLiteral("--all")} +
                      attributes(service, account));
    QStringList found;
    const QByteArray prefix = "label = ";
    for (const QByteArray &line : result.output.split('\n'))
        if (line.startsWith(prefix))
            found.append(QString::fromUtf8(line.mid(prefix.size())));
    return found;
}

void TestKeyring::clear(const QString &service, const QString &account)
{
    runSecretTool(QStringList{QStringLiteral("clear")} + attributes(service, account));
}

::testing::AssertionResult TestKeyring::lockDefaultCollection()
{
    const ToolResult result =
        runTool(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QStringLiteral("org.freedesktop.secrets"), QStringLiteral("--object-path"),
                 QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("--method"),
                 QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                 QStringLiteral("['/org/freedesktop/secrets/aliases/default']")});
    if (result.finished && result.exitCode == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "locking the keyring failed: " << result.errors.toStdString();
}

QString TestKeyring::servicesScript()
{
    return QStringLiteral(TOLLIX_TEST_DATA_DIR "/../../scripts/with-test-services");
}

} // namespace tollix::test
