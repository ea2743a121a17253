#pragma once

#include "handoff/AmpOrbRunner.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

// A found and working Amp CLI.
struct AmpInstallation
{
    QString executable;
    // The first non-empty line the tool printed for --version, trimmed.
    QString version;

    bool operator==(const AmpInstallation &) const = default;

    // Where Amp's install script lives, for the not-installed message.
    static inline const QString defaultInstallScript =
        QStringLiteral("https://ampcode.com/install.sh");

    // The configured executable as it is (a wrong path shows when it runs);
    // otherwise the first executable "amp" in the usual install folders under
    // home, then in the agent search path.
    static std::optional<QString> locate(const std::optional<QString> &configured,
                                         const QStringList &searchPath, const QString &home);

    // Runs the located tool with --version. Throws TrackerError::notConfigured
    // with what is wrong and how to fix it.
    static AmpInstallation detectBlocking(const AmpOrbRunner &runner,
                                          const QString &installScript = defaultInstallScript);
    // The same off the calling thread.
    static QCoro::Task<AmpInstallation> detect(AmpOrbRunner runner, QString installScript);

    static QString notInstalledMessage(const QString &installScript);
};

} // namespace tollix
