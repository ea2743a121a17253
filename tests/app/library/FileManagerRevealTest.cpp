#include "app/library/FileManagerReveal.h"
#include "support/StandInLauncher.h"
#include "support/TaskResult.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

const QString fileManager = QStringLiteral("org.freedesktop.FileManager1");

// A file manager on the session bus that keeps what it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { shown.append(uris); }
};

} // namespace

TEST(FileManagerReveal, TheFileManagerIsAskedToShowTheFile)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus";
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &manager,
                                   QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(fileManager));
    test::StandInLauncher launcher;

    const std::optional<QString> unshown = test::awaitTask(
        showInFileManager("/tmp/library/Sessions/s/Bugs/bug-01_ABCDEF12/capture.mp4"));

    bus.unregisterService(fileManager);
    bus.unregisterObject("/org/freedesktop/FileManager1");
    EXPECT_EQ(unshown, std::nullopt);
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(),
              QStringList{"file:///tmp/library/Sessions/s/Bugs/bug-01_ABCDEF12/capture.mp4"});
    EXPECT_TRUE(launcher.opened().isEmpty());
}

// With no file manager on the bus the launcher opens the folder, and what
// it says when it cannot is the answer.
TEST(FileManagerReveal, WithoutAFileManagerTheLaunchersFailureIsTheAnswer)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManager))
        << "the test's session bus has a file manager";
    QTemporaryDir bundle;
    const QString file = bundle.filePath(QStringLiteral("report.md"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = bundle.path();
    const QByteArray noMethod = "xdg-open: no method available for opening '" +
                                QFile::encodeName(folder) + "'\n\nmore lines\n";
    const struct
    {
        const char *name;
        QString path;
        bool installed;
        int status;
        QByteArray said;
        std::optional<QString> answer;
    } cases[] = {
        {"a folder opens", folder, true, 0, {}, std::nullopt},
        {"a file's folder opens", file, true, 0, {}, std::nullopt},
        {"no method for folders", folder, true, 3, noMethod,
         "xdg-open: no method available for opening '" + folder + "'"},
        {"a failure without words", folder, true, 4, {}, "xdg-open ended with status 4"},
        {"no launcher", folder, false, 0, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::StandInLauncher launcher;
        launcher.answer(c.status, c.said);
        if (!c.installed)
            launcher.uninstall();

        const std::optional<QString> unshown = test::awaitTask(showInFileManager(c.path));

        if (!c.installed) {
            ASSERT_TRUE(unshown);
            EXPECT_TRUE(unshown->startsWith("xdg-open could not start: "))
                << unshown->toStdString();
            continue;
        }
        EXPECT_EQ(unshown, c.answer);
        EXPECT_EQ(launcher.opened(), QStringList{folder});
    }
}

#include "FileManagerRevealTest.moc"
