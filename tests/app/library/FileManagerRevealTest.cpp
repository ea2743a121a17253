#include "app/library/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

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
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));

    revealInFileManager("/tmp/library/Sessions/s/Bugs/bug-01_ABCDEF12/capture.mp4");

    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(),
              QStringList{"file:///tmp/library/Sessions/s/Bugs/bug-01_ABCDEF12/capture.mp4"});
}

#include "FileManagerRevealTest.moc"
