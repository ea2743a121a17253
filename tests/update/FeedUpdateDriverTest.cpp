#include "update/FeedUpdateDriver.h"
#include "UpdateTestSupport.h"
#include "support/WaitFor.h"
#include "update/UpdateError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeResponse;

namespace {

const QByteArray oldProgram = "#!/bin/sh\necho 0.1.0\n";
const QByteArray newProgram = "#!/bin/sh\necho 0.2.0\n";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installation of version 0.1.0 in a temporary folder, updated from a
// loopback https server that the client trusts, and from nowhere else.
class FeedDriver : public ::testing::Test
{
protected:
    FeedDriver()
    {
        QFile program(installed());
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(oldProgram);
    }

    QString installed() const { return folder.filePath(QStringLiteral("bin-tollix")); }

    // Offers version 0.2.0 with archive, signed with signature.
    void offer(const QByteArray &archive, const QByteArray &signature, qint64 length = -1)
    {
        const QJsonObject entry{
            {"version", "0.2.0"},
            {"url", server.url(QStringLiteral("/tollix-0.2.0.tar.gz")).toString()},
            {"length", length < 0 ? archive.size() : length},
            {"signature", QString::fromLatin1(signature.toBase64())}};
        server.route(QStringLiteral("/feed.json"),
                     FakeResponse::json(
                         200, QJsonDocument(QJsonObject{{"updates", QJsonArray{entry}}}).toJson()));
        server.route(QStringLiteral("/tollix-0.2.0.tar.gz"), FakeResponse::text(200, archive));
    }

    std::unique_ptr<FeedUpdateDriver> makeDriver(bool trusted = true)
    {
        FeedUpdateDriver::Options options;
        options.configuration.feedURL = server.url(QStringLiteral("/feed.json"));
        options.configuration.publicKey = key.publicKey();
        options.currentVersion = QStringLiteral("0.1.0");
        options.stagingFolder = folder.filePath(QStringLiteral("staging"));
        options.installedProgram = installed();
        options.tls = QSslConfiguration::defaultConfiguration();
        if (trusted)
            options.tls.setCaCertificates({test::TestCertificate::loopback().certificate});
        options.startProgram = [this](const QString &program) {
            started.append(program);
            return true;
        };
        auto driver = std::make_unique<FeedUpdateDriver>(options);
        driver->start();
        driver->setAutomaticallyDownloads(true);
        return driver;
    }

    // Runs one cycle to its end and returns its error code.
    int runCheck(FeedUpdateDriver &driver, bool byUser = false)
    {
        QSignalSpy finished(&driver, &UpdateDriver::cycleFinished);
        byUser ? driver.checkByUser() : driver.checkInBackground();
        EXPECT_FALSE(driver.canCheck()) << "one cycle at a time";
        EXPECT_TRUE(test::waitFor([&] { return finished.count() == 1; }));
        EXPECT_TRUE(driver.canCheck());
        return finished.isEmpty() ? -1 : finished[0][0].toInt();
    }

    QTemporaryDir folder;
    test::TestSigningKey key;
    test::TlsTestServer server;
    QStringList started;
};

} // namespace

TEST_F(FeedDriver, StagesASignedUpdateAndInstallsItOnQuit)
{
    const QByteArray archive = test::makeArchive(QStringLiteral("tollix"), newProgram);
    offer(archive, key.sign(archive));
    auto driver = makeDriver();
    QSignalSpy found(driver.get(), &UpdateDriver::updateFound);
    QSignalSpy staged(driver.get(), &UpdateDriver::updateStaged);
    QSignalSpy lastCheck(driver.get(), &UpdateDriver::lastCheckChanged);

    EXPECT_EQ(runCheck(*driver), 0);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0][0].toString(), "0.2.0");
    ASSERT_EQ(staged.count(), 1);
    EXPECT_EQ(staged[0][0].toString(), "0.2.0");
    EXPECT_EQ(lastCheck.count(), 1);
    ASSERT_TRUE(driver->stagedProgram());
    EXPECT_EQ(readFile(installed()), oldProgram) << "nothing changes before the quit";

    // A second check finds the same version already staged.
    EXPECT_EQ(runCheck(*driver), 0);
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(staged.count(), 2);

    driver->finishBeforeExit();
    EXPECT_EQ(readFile(installed()), newProgram);
    EXPECT_TRUE(QFileInfo(installed()).isExecutable());
    EXPECT_TRUE(started.isEmpty()) << "a plain quit does not restart";
}

TEST_F(FeedDriver, RestartNowQuitsInstallsAndStartsTheNewProgram)
{
    const QByteArray archive = test::makeArchive(QStringLiteral("tollix"), newProgram);
    offer(archive, key.sign(archive));
    auto driver = makeDriver();
    QSignalSpy quit(driver.get(), &UpdateDriver::quitRequested);
    driver->installAndRelaunch();
    EXPECT_EQ(quit.count(), 0) << "nothing staged yet";

    ASSERT_EQ(runCheck(*driver), 0);
    driver->installAndRelaunch();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(readFile(installed()), oldProgram) << "installs as the application exits";
    driver->finishBeforeExit();
    driver->finishBeforeExit();
    EXPECT_EQ(readFile(installed()), newProgram);
    EXPECT_EQ(started, QStringList{installed()});
}

TEST_F(FeedDriver, InstallsNothingThatIsNotSignedWithTheKey)
{
    const QByteArray archive = test::makeArchive(QStringLiteral("tollix"), newProgram);
    const test::TestSigningKey stranger;
    QByteArray tampered = archive;
    tampered[tampered.size() - 1] = char(tampered.back() ^ 0x55);
    const QByteArray otherProgram = test::makeArchive(QStringLiteral("other"), newProgram);
    struct Case
    {
        const char *name;
        QByteArray served;
        QByteArray signature;
        qint64 length;
        UpdateError::Code code;
    };
    const Case cases[] = {
        {"signed by another key", archive, stranger.sign(archive), -1,
         UpdateError::Code::badSignature},
        {"changed after signing", tampered, key.sign(archive), -1, UpdateError::Code::badSignature},
        {"cut short", archive.left(archive.size() / 2), key.sign(archive), archive.size(),
         UpdateError::Code::badArchive},
        {"no program inside", otherProgram, key.sign(otherProgram), -1, UpdateError::Code::staging},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.served, c.signature, c.length);
        auto driver = makeDriver();
        QSignalSpy staged(driver.get(), &UpdateDriver::updateStaged);
        QSignalSpy answered(driver.get(), &UpdateDriver::userCheckAnswered);
        EXPECT_EQ(runCheck(*driver, true), int(c.code));
        EXPECT_EQ(staged.count(), 0);
        EXPECT_FALSE(driver->stagedProgram());
        EXPECT_EQ(answered.count(), 1) << "the user is told";
        driver->finishBeforeExit();
        EXPECT_EQ(readFile(installed()), oldProgram);
    }
}

TEST_F(FeedDriver, NothingNewerIsAQuietCycleUnlessTheUserAsked)
{
    server.route(QStringLiteral("/feed.json"), FakeResponse::json(200, R"({"updates": []})"));
    auto driver = makeDriver();
    QSignalSpy answered(driver.get(), &UpdateDriver::userCheckAnswered);
    EXPECT_EQ(runCheck(*driver), UpdateDriver::noUpdateFound);
    EXPECT_EQ(answered.count(), 0);
    EXPECT_EQ(runCheck(*driver, true), UpdateDriver::noUpdateFound);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered[0][0].toString(), "Tollix 0.1.0 is the newest version.");
}

TEST_F(FeedDriver, TrustsOnlyCertificatesTheSystemTrusts)
{
    const QByteArray archive = test::makeArchive(QStringLiteral("tollix"), newProgram);
    offer(archive, key.sign(archive));
    auto driver = makeDriver(false);
    EXPECT_EQ(runCheck(*driver), int(UpdateError::Code::network));
    EXPECT_FALSE(driver->stagedProgram());
}

TEST_F(FeedDriver, AFeedThatIsNoFeedFailsTheCycle)
{
    server.route(QStringLiteral("/feed.json"), FakeResponse::text(200, "<html>moved</html>"));
    auto driver = makeDriver();
    EXPECT_EQ(runCheck(*driver), int(UpdateError::Code::badFeed));
    server.route(QStringLiteral("/feed.json"), FakeResponse::text(500, "down"));
    EXPECT_EQ(runCheck(*driver), int(UpdateError::Code::network));
}

TEST(FeedDriverWithoutConfiguration, NeverStarts)
{
    FeedUpdateDriver::Options options;
    options.configuration.feedURL = QUrl(QStringLiteral("https://updates.example.com/feed.json"));
    FeedUpdateDriver driver(options);
    driver.start();
    EXPECT_FALSE(driver.canCheck()) << "no key to check updates with";
}
