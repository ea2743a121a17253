#pragma once

#include "handoff/AmpOrbRun.h"
#include "handoff/AmpOutputParser.h"
#include "handoff/LineProcessRunning.h"
#include "model/AmpOrbSize.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// Hands one bug to Amp: starts the amp tool with a prompt and the project's
// repository on an orb (a remote workspace of a chosen size) and follows the
// run until it ends, normally with a pull request.
struct AmpOrbRunner
{
    // Finds the amp executable; may search folders.
    std::function<std::optional<QString>()> locate;
    std::shared_ptr<LineProcessRunning> runner;
    // The child's environment; may ask the user's login shell.
    std::function<QMap<QString, QString>()> baseEnvironment;
    AmpHosts hosts;

    // Returns at once with the run already going; its events arrive on the
    // calling thread, which must run an event loop. Throws
    // TrackerError::validation when project is not owner/repo.
    std::shared_ptr<AmpOrbRun> start(const QString &prompt, const QString &project,
                                     std::optional<AmpOrbSize> size) const;

    // The given environment, else the one agent tools run in: the app's,
    // completed with the user's shell variables and search path. Blocks
    // while the user's shells run.
    static QMap<QString, QString>
    defaultBaseEnvironment(std::optional<QMap<QString, QString>> environment = std::nullopt);
    // Throws TrackerError::validation ["Set the repository as org/repo."].
    static void validateProject(const QString &project);
    static QStringList arguments(const QString &prompt, const QString &project,
                                 std::optional<AmpOrbSize> size);
    // Linux refuses a single argument longer than this many bytes.
    static constexpr qsizetype argumentLimit = 128 * 1024 - 1;
};

} // namespace tollix
