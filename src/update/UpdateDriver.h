#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// What finds, fetches and installs updates, as AppUpdater uses it. It lives
// on the main thread and reports through its signals there.
class UpdateDriver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~UpdateDriver() override = default;

    // The code of a cycle that found nothing newer: not a failure.
    static constexpr int noUpdateFound = 1001;

    virtual void start() = 0;
    // Whether a newer version is fetched and staged without asking.
    virtual void setAutomaticallyDownloads(bool downloads) = 0;
    // Whether a check can start now.
    virtual bool canCheck() const = 0;
    virtual std::optional<QDateTime> lastCheck() const = 0;
    // A check that tells nobody unless it finds something.
    virtual void checkInBackground() = 0;
    // A check the user asked for: its outcome is always told
    // (userCheckAnswered when there is nothing to stage).
    virtual void checkByUser() = 0;
    // Installs the staged update and starts the program again, quitting
    // through the application's normal quit (quitRequested).
    virtual void installAndRelaunch() = 0;
    // The application is about to exit: installs a staged update, and starts
    // the new program when a restart was asked for.
    virtual void finishBeforeExit() = 0;

    // Asked, on the main thread, before a cycle picks a version: the
    // channels besides the default one.
    void setAllowedChannels(std::function<QSet<QString>()> channels)
    {
        m_allowedChannels = std::move(channels);
    }
    QSet<QString> allowedChannels() const
    {
        return m_allowedChannels ? m_allowedChannels() : QSet<QString>();
    }

signals:
    void canCheckChanged(bool canCheck);
    void lastCheckChanged(const QDateTime &lastCheck);
    // A newer version was found and is being fetched.
    void updateFound(const QString &displayVersion);
    // The update is checked and staged: it installs on quit, or at once
    // through installAndRelaunch().
    void updateStaged(const QString &displayVersion);
    // A newer version exists that was not fetched; handled says whether the
    // driver shows it itself.
    void updateAvailable(const QString &displayVersion, bool handled);
    // A cycle ended: errorCode 0 when it went well, noUpdateFound when
    // nothing was newer, another code with message when it failed.
    void cycleFinished(int errorCode, const QString &message);
    // What a check the user asked for came to, when it staged nothing.
    void userCheckAnswered(const QString &message);
    void sessionWillFinish();
    // The application must quit now (so that an update can install).
    void quitRequested();

private:
    std::function<QSet<QString>()> m_allowedChannels;
};

} // namespace tollix
