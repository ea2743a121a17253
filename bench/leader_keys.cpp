// The leader-key scan over a home folder that holds every candidate file of
// the seven tools, each a realistic configuration. Goal: under 5 ms a scan,
// so showing the shortcut settings never waits on it.
//
//   ninja -C build bench_leader_keys && build/bench/bench_leader_keys

#include "input/leader/LeaderKeyDetector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace tollix;

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A few hundred lines of settings around the leader line, as a kept
// configuration tends to be.
QByteArray padded(const QByteArray &comment, const QByteArray &line, const QByteArray &leader)
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += comment + " setting " + QByteArray::number(i) + "\n" + line + "\n";
    return text + leader + "\n";
}

struct Home
{
    QTemporaryDir folder;
    QProcessEnvironment environment;
};

Home &homeWithEveryCandidate()
{
    static Home home = [] {
        Home made;
        const QString h = made.folder.path();
        made.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/xdg"));
        made.environment.insert(QStringLiteral("DOOMDIR"), h + QStringLiteral("/doomdir"));
        made.environment.insert(QStringLiteral("SPACEMACSDIR"), h + QStringLiteral("/spacedir"));
        made.environment.insert(QStringLiteral("ZELLIJ_CONFIG_DIR"), h + QStringLiteral("/zdir"));
        for (LeaderKeySource source : allLeaderKeySources()) {
            for (const QString &path :
                 LeaderKeyDetector::candidateFiles(source, h, made.environment)) {
                QByteArray text;
                switch (source) {
                case LeaderKeySource::neovim:
                case LeaderKeySource::vim:
                case LeaderKeySource::vi:
                    text = padded("\"", "set number", "let mapleader = ' '");
                    break;
                case LeaderKeySource::emacs:
                    text = padded(";", "(setq make-backup-files nil)",
                                  "(setq doom-leader-key \"SPC\")");
                    break;
                case LeaderKeySource::tmux:
                    text = padded("#", "set -g mouse on", "set -g prefix C-a");
                    break;
                case LeaderKeySource::cmux:
                    text = "// cmux\n{shortcuts: {bindings: {split: ['ctrl+b', '%'], close: "
                           "['ctrl+b', 'x'], find: 'cmd+f',},},}\n";
                    break;
                case LeaderKeySource::zellij:
                    text = padded("//", "pane_frames false",
                                  "keybinds { normal { bind \"Ctrl b\" { SwitchToMode "
                                  "\"Tmux\"; } } }");
                    break;
                }
                write(path, text);
            }
        }
        return made;
    }();
    return home;
}

void scanEveryCandidate(benchmark::State &state)
{
    Home &home = homeWithEveryCandidate();
    // Six keys (vi is passed over beside vim's files): every reader ran.
    state.SetLabel(
        LeaderKeyDetector::scan(home.folder.path(), home.environment).summary().toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(LeaderKeyDetector::scan(home.folder.path(), home.environment));
}

} // namespace

BENCHMARK(scanEveryCandidate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
