#pragma once

#include "input/leader/LeaderKeyDetection.h"
#include "input/leader/LeaderKeyScan.h"
#include "input/leader/LeaderKeySource.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// Finds the leader and prefix keys that the user's editors and terminal
// multiplexers already use, by reading (never running) their configuration
// files in their usual places. Writes nothing and keeps nothing between
// scans. The file reads block the calling thread: call it off the main
// thread.
namespace LeaderKeyDetector {

// One detection per tool, in the order of LeaderKeySource, for the user
// whose home folder is home (an absolute path).
LeaderKeyScan scan(const QString &home, const QProcessEnvironment &environment);

// The tool's candidate files in priority order, without duplicates (paths
// compared with "." and ".." resolved, symbolic links not followed).
// XDG_CONFIG_HOME, DOOMDIR, SPACEMACSDIR and ZELLIJ_CONFIG_DIR count only
// when they hold an absolute path.
QStringList candidateFiles(LeaderKeySource source, const QString &home,
                           const QProcessEnvironment &environment);

// Reads the candidates that are readable text files and decides the tool's
// key: the first file read for most tools, the first file with a leader
// form for Emacs, all files together for tmux. vi is passed over when a vim
// file exists.
LeaderKeyFinding detect(LeaderKeySource source, const QStringList &candidates, const QString &home,
                        const QProcessEnvironment &environment);

// The key one file's text gives for neovim, vim, vi, cmux or zellij.
std::optional<QString> key(const QString &text, LeaderKeySource source);

} // namespace LeaderKeyDetector

} // namespace tollix
