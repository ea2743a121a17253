#include "ui/shell/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The desktop's notification service, standing in on the tests' private
// session bus under a connection of its own: it keeps what it was asked to
// show, or, when silent, never answers.
class StandInNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        QString application;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    explicit StandInNotifications(bool silent)
        : m_silent(silent), m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("notices")))
    {}
    ~StandInNotifications() override
    {
        m_bus.unregisterService(QString::fromLatin1(DesktopNotice::service));
        m_bus.unregisterObject(QString::fromLatin1(DesktopNotice::path));
        QDBusConnection::disconnectFromBus(QStringLiteral("notices"));
    }

    bool start()
    {
        return m_bus.isConnected() &&
               m_bus.registerObject(QString::fromLatin1(DesktopNotice::path), this,
                                    QDBusConnection::ExportScriptableSlots) &&
               m_bus.registerService(QString::fromLatin1(DesktopNotice::service));
    }

    QList<Shown> shown;

public slots:
    Q_SCRIPTABLE uint Notify(const QString &application, uint, const QString &,
                             const QString &summary, const QString &body, const QStringList &,
                             const QVariantMap &hints, int, const QDBusMessage &message)
    {
        if (m_silent) {
            // Holds the call without ever answering it.
            message.setDelayedReply(true);
            return 0;
        }
        shown.append({application, summary, body, hints});
        return uint(shown.size());
    }

private:
    bool m_silent;
    QDBusConnection m_bus;
};

} // namespace

TEST(DesktopNotice, TheNotificationServiceShowsTheSentence)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    StandInNotifications service(false);
    ASSERT_TRUE(service.start());
    const QString sentence = QStringLiteral(
        "Another Tollix (process 4242) is already using the library at /home/u/Tollix.");
    EXPECT_TRUE(DesktopNotice::send(QStringLiteral("Tollix is already running"), sentence));
    ASSERT_EQ(service.shown.size(), 1);
    EXPECT_EQ(service.shown.first().application, QStringLiteral("Tollix"));
    EXPECT_EQ(service.shown.first().summary, QStringLiteral("Tollix is already running"));
    EXPECT_EQ(service.shown.first().body, sentence);
    EXPECT_EQ(service.shown.first().hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("tollix"));
}

// Without a service, or with one that never answers, the start that is
// ending anyway is not held up past the limit.
TEST(DesktopNotice, NoServiceOrNoAnswerEndsTheWait)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    EXPECT_FALSE(DesktopNotice::send(QStringLiteral("Tollix"), QStringLiteral("Nobody listens.")));

    StandInNotifications silent(true);
    ASSERT_TRUE(silent.start());
    EXPECT_FALSE(DesktopNotice::send(QStringLiteral("Tollix"), QStringLiteral("Nobody answers."),
                                     QDBusConnection::sessionBus(), 300));
    EXPECT_TRUE(silent.shown.isEmpty());
}

#include "DesktopNoticeTest.moc"
