#pragma once

#include "update/UpdateConfiguration.h"
#include "update/UpdateDriver.h"

#include <QSslConfiguration>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace tollix {

struct UpdateItem;

// Updates from the configured feed over https. A cycle reads the feed, picks
// the newest version for this installation, fetches its archive, checks the
// archive's Ed25519 signature against the configured key and stages it; the
// staged program replaces the installed one when the application exits.
// Nothing is installed that was not signed with that key.
class FeedUpdateDriver final : public UpdateDriver
{
    Q_OBJECT

public:
    struct Options
    {
        UpdateConfiguration configuration;
        // The running version, compared with the feed's.
        QString currentVersion;
        // Where archives are unpacked.
        QString stagingFolder;
        // The program file an update replaces.
        QString installedProgram;
        // The trust for the feed's and archives' hosts; the system's by
        // default.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        qint64 feedByteLimit = 1024 * 1024;
        qint64 archiveByteLimit = qint64(512) * 1024 * 1024;
        int transferTimeoutMs = 60'000;
        // Starts a program detached; true when it started.
        std::function<bool(const QString &program)> startProgram;
    };

    // The options of this installation: this program, this version, the
    // user's cache folder.
    static Options defaultOptions(const UpdateConfiguration &configuration);

    explicit FeedUpdateDriver(Options options, QObject *parent = nullptr);
    ~FeedUpdateDriver() override;

    void start() override;
    void setAutomaticallyDownloads(bool downloads) override { m_automaticDownloads = downloads; }
    bool canCheck() const override { return m_started && !m_checking; }
    std::optional<QDateTime> lastCheck() const override { return m_lastCheck; }
    void checkInBackground() override;
    void checkByUser() override;
    void installAndRelaunch() override;
    void finishBeforeExit() override;

    // The program waiting to be installed, with its version as shown.
    const std::optional<QString> &stagedProgram() const { return m_stagedProgram; }
    const QString &stagedVersion() const { return m_stagedVersion; }

private:
    void check(bool byUser);
    static QCoro::Task<void> runCycle(QPointer<FeedUpdateDriver> self, bool byUser);
    QCoro::Task<void> cycle(bool byUser);
    QCoro::Task<QByteArray> fetch(QUrl url, qint64 limit);
    void setChecking(bool checking);

    Options m_options;
    QNetworkAccessManager *m_network;
    bool m_started = false;
    bool m_checking = false;
    bool m_automaticDownloads = false;
    bool m_relaunch = false;
    bool m_finished = false;
    std::optional<QDateTime> m_lastCheck;
    std::optional<QString> m_stagedProgram;
    QString m_stagedVersion;
};

} // namespace tollix
