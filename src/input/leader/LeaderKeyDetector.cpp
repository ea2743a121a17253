#include "input/leader/LeaderKeyDetector.h"

#include "input/leader/CmuxLeaderReader.h"
#include "input/leader/ConfigFileText.h"
#include "input/leader/ElispLeaderReader.h"
#include "input/leader/KdlLeaderReader.h"
#include "input/leader/TmuxLeaderReader.h"
#include "input/leader/VimLeaderReader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

QString joined(const QString &folder, const QString &relative)
{
    return folder.endsWith(u'/') ? folder + relative : folder + u'/' + relative;
}

std::optional<QString> absoluteVariable(const QProcessEnvironment &environment, const QString &name)
{
    const QString value = environment.value(name);
    if (!value.startsWith(u'/'))
        return std::nullopt;
    return value;
}

struct ConfigFolders
{
    QString home;
    // XDG_CONFIG_HOME when absolute, else home's ".config".
    QString xdg;
    // Home's ".config", whatever the environment says.
    QString dotConfig;
    std::optional<QString> doom;
    std::optional<QString> spacemacs;
    std::optional<QString> zellij;
};

ConfigFolders configFolders(const QString &home, const QProcessEnvironment &environment)
{
    ConfigFolders folders;
    folders.home = home;
    folders.dotConfig = joined(home, u".config"_s);
    folders.xdg = absoluteVariable(environment, u"XDG_CONFIG_HOME"_s).value_or(folders.dotConfig);
    folders.doom = absoluteVariable(environment, u"DOOMDIR"_s);
    folders.spacemacs = absoluteVariable(environment, u"SPACEMACSDIR"_s);
    folders.zellij = absoluteVariable(environment, u"ZELLIJ_CONFIG_DIR"_s);
    return folders;
}

QStringList candidatesIn(LeaderKeySource source, const ConfigFolders &in)
{
    const QString &h = in.home;
    const QString &x = in.xdg;
    const QString &d = in.dotConfig;
    QStringList paths;
    const auto whenSet = [&paths](const std::optional<QString> &folder, const QString &file) {
        if (folder)
            paths << joined(*folder, file);
    };
    switch (source) {
    case LeaderKeySource::neovim:
        paths << joined(x, u"nvim/init.lua"_s) << joined(x, u"nvim/init.vim"_s);
        break;
    case LeaderKeySource::vim:
        paths << joined(h, u".vimrc"_s) << joined(h, u".vim/vimrc"_s) << joined(x, u"vim/vimrc"_s);
        break;
    case LeaderKeySource::vi:
        paths << joined(h, u".exrc"_s);
        break;
    case LeaderKeySource::emacs:
        paths << joined(h, u".emacs"_s) << joined(h, u".emacs.el"_s)
              << joined(h, u".emacs.d/init.el"_s) << joined(x, u"emacs/init.el"_s);
        whenSet(in.doom, u"config.el"_s);
        paths << joined(x, u"doom/config.el"_s) << joined(h, u".doom.d/config.el"_s);
        whenSet(in.spacemacs, u"init.el"_s);
        paths << joined(h, u".spacemacs"_s) << joined(h, u".spacemacs.d/init.el"_s);
        break;
    case LeaderKeySource::tmux:
        paths << joined(h, u".tmux.conf"_s) << joined(x, u"tmux/tmux.conf"_s)
              << joined(d, u"tmux/tmux.conf"_s);
        break;
    case LeaderKeySource::cmux:
        paths << joined(d, u"cmux/cmux.json"_s) << joined(d, u"cmux/settings.json"_s);
        break;
    case LeaderKeySource::zellij:
        whenSet(in.zellij, u"config.kdl"_s);
        paths << joined(d, u"zellij/config.kdl"_s) << joined(x, u"zellij/config.kdl"_s);
        break;
    }
    return paths;
}

QList<ConfigFile> readableFiles(const QStringList &candidates)
{
    QList<ConfigFile> files;
    for (const QString &path : candidates) {
        if (auto text = ConfigFileText::read(path))
            files.append({path, std::move(*text)});
    }
    return files;
}

LeaderKeyFinding emacsFinding(const QList<ConfigFile> &files)
{
    for (const ConfigFile &file : files) {
        if (auto found = elispLeader(file.text))
            return {file.path, std::move(found)};
    }
    return {files.first().path, std::nullopt};
}

} // namespace

LeaderKeyScan scan(const QString &home, const QProcessEnvironment &environment)
{
    LeaderKeyScan found;
    for (LeaderKeySource source : allLeaderKeySources()) {
        const QStringList candidates = candidateFiles(source, home, environment);
        const LeaderKeyFinding finding = detect(source, candidates, home, environment);
        found.results.append({source, candidates, finding.path, finding.key});
    }
    return found;
}

QStringList candidateFiles(LeaderKeySource source, const QString &home,
                           const QProcessEnvironment &environment)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &path : candidatesIn(source, configFolders(home, environment))) {
        const QString identity = QDir::cleanPath(path);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        unique << path;
    }
    return unique;
}

LeaderKeyFinding detect(LeaderKeySource source, const QStringList &candidates, const QString &home,
                        const QProcessEnvironment &environment)
{
    if (source == LeaderKeySource::vi) {
        const QStringList vimFiles = candidateFiles(LeaderKeySource::vim, home, environment);
        for (const QString &path : vimFiles) {
            if (QFileInfo::exists(path))
                return {};
        }
    }
    const QList<ConfigFile> files = readableFiles(candidates);
    if (files.isEmpty())
        return {};
    switch (source) {
    case LeaderKeySource::emacs:
        return emacsFinding(files);
    case LeaderKeySource::tmux:
        return tmuxLeader(files);
    default:
        return {files.first().path, key(files.first().text, source)};
    }
}

std::optional<QString> key(const QString &text, LeaderKeySource source)
{
    switch (source) {
    case LeaderKeySource::neovim:
    case LeaderKeySource::vim:
    case LeaderKeySource::vi:
        return vimLeader(text);
    case LeaderKeySource::cmux:
        return cmuxLeader(text);
    case LeaderKeySource::zellij:
        return zellijLeader(text);
    case LeaderKeySource::emacs:
    case LeaderKeySource::tmux:
        break;
    }
    return std::nullopt;
}

} // namespace tollix::LeaderKeyDetector
