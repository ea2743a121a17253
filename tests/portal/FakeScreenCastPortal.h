#pragma once

#include "support/FakePortalBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace tollix::test {

// How the fake portal answers Start.
enum class StartAnswer {
    grant,      // one monitor stream of 1280x720 at (1920, 0), node 57, token "next-token"
    cancel,     // the person cancelled (response 1)
    fail,       // the portal failed (response 2)
    silent,     // no answer at all
    endSession, // the desktop closes the session instead of answering
    noStreams,  // success without a stream
};

struct FakePortalSettings
{
    unsigned version = 4;
    unsigned sourceTypes = 3;
    unsigned cursorModes = 7;
    StartAnswer start = StartAnswer::grant;
    // Keeps the answer to Start until answerStart().
    bool holdStart = false;
};

// org.freedesktop.portal.ScreenCast on the session bus, on a connection of
// its own, answering as the settings say. Every answer comes in the
// Request's Response signal before the reply to the call, as a quick portal
// may send it. Records what its caller asked for and closed.
class FakeScreenCastPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableSourceTypes READ availableSourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)

public:
    explicit FakeScreenCastPortal(FakePortalSettings settings);
    ~FakeScreenCastPortal() override;

    // Takes the portal's name and object; false when the bus refuses (the
    // name has an owner, or the bus is gone).
    bool publish();

    // Sends the answer that holdStart kept back.
    void answerStart();
    // Closes the session from the desktop's side (Session::Closed).
    void endSession();

    uint version() const { return m_settings.version; }
    uint availableSourceTypes() const { return m_settings.sourceTypes; }
    uint availableCursorModes() const { return m_settings.cursorModes; }

    const QVariantMap &selectedOptions() const { return m_selectedOptions; }
    int startCalls() const { return m_startCalls; }
    int sessionCloses() const { return m_sessionCloses; }
    int requestCloses() const { return m_requestCloses; }

    void countSessionClose() { ++m_sessionCloses; }
    void countRequestClose() { ++m_requestCloses; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &call);
    QDBusObjectPath SelectSources(const QDBusObjectPath &session, const QVariantMap &options,
                                  const QDBusMessage &call);
    QDBusObjectPath Start(const QDBusObjectPath &session, const QString &parentWindow,
                          const QVariantMap &options, const QDBusMessage &call);
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath &session,
                                               const QVariantMap &options);

private:
    // Makes the Request object of a call; its path.
    QString request(const QVariantMap &options, const QDBusMessage &call);
    void respond(const QString &path, uint response, const QVariantMap &results);
    void answer(StartAnswer answer);

    FakePortalSettings m_settings;
    QString m_caller;
    QString m_sessionPath;
    QString m_startPath;
    std::vector<std::unique_ptr<QObject>> m_objects;
    // After the objects it serves, so that it goes first.
    FakePortalBus m_bus{QStringLiteral("tollix-fake-portal")};
    QVariantMap m_selectedOptions;
    int m_startCalls = 0;
    int m_sessionCloses = 0;
    int m_requestCloses = 0;
    int m_pipe[2] = {-1, -1};
};

} // namespace tollix::test
