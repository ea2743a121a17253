#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// A Chromium-family browser installed on this computer, and the command that
// opens it for the bridge: remote debugging on the loopback port, and a
// profile folder of its own, since recent versions ignore the debugging port
// on the user's default profile.
struct DebuggingBrowser
{
    // As people know it: "Google Chrome", "Chromium", "Brave", ...
    QString name;
    // An absolute path, or a program name the search path finds.
    QString program;

    bool operator==(const DebuggingBrowser &) const = default;

    // A shell command line, each argument quoted where the shell needs it.
    QString command(int port, const QString &profileFolder) const;

    // The first of Google Chrome, Chromium, Brave, Microsoft Edge and Vivaldi
    // that is installed: through its desktop entry in one of the
    // applications folders (when the program it runs exists), else through
    // its program on the search path.
    static std::optional<DebuggingBrowser> find(const QStringList &applicationFolders,
                                                const QStringList &searchPath);
    // The same with this computer's desktop-entry folders and PATH.
    static std::optional<DebuggingBrowser> findInstalled();
};

} // namespace tollix
