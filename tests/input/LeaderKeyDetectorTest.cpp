#include "input/leader/LeaderKeyDetector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tollix;

namespace {

// A temporary home folder and the environment the scan is given.
class LeaderKeyDetectorTest : public ::testing::Test
{
protected:
    QString home() const { return m_home.path(); }
    QString path(const QString &relative) const { return m_home.filePath(relative); }

    void write(const QString &relative, const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(text);
    }

    void link(const QString &relative, const QString &target) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }

    void makeFifo(const QString &relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(relative)).constData(), 0600), 0);
        m_fifos << path(relative);
    }

    // The scan, waited for with a generous limit: a scan that waits on a
    // FIFO fails here instead of hanging, and is then let go by a writer.
    LeaderKeyScan scanned()
    {
        auto running = std::async(std::launch::async,
                                  [this] { return LeaderKeyDetector::scan(home(), environment); });
        if (running.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the scan waited on a file";
            for (const QString &fifo : m_fifos) {
                const int writer =
                    ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
        }
        return running.get();
    }

    LeaderKeyDetection detection(const LeaderKeyScan &scan, LeaderKeySource source) const
    {
        for (const LeaderKeyDetection &found : scan.results) {
            if (found.source == source)
                return found;
        }
        ADD_FAILURE() << "no detection for " << toText(source).toStdString();
        return {};
    }

    QStringList paths(const QStringList &relative) const
    {
        QStringList absolute;
        for (const QString &file : relative)
            absolute << path(file);
        return absolute;
    }

    // Empty: the test process's own XDG_CONFIG_HOME must not count.
    QProcessEnvironment environment;

private:
    QTemporaryDir m_home;
    QStringList m_fifos;
};

} // namespace

TEST_F(LeaderKeyDetectorTest, AnEmptyHomeChecksEveryCandidateAndFindsNothing)
{
    const LeaderKeyScan scan = scanned();
    const struct
    {
        LeaderKeySource source;
        QStringList checked;
    } expected[] = {
        {LeaderKeySource::neovim, {".config/nvim/init.lua", ".config/nvim/init.vim"}},
        {LeaderKeySource::vim, {".vimrc", ".vim/vimrc", ".config/vim/vimrc"}},
        {LeaderKeySource::vi, {".exrc"}},
        {LeaderKeySource::emacs,
         {".emacs", ".emacs.el", ".emacs.d/init.el", ".config/emacs/init.el",
          ".config/doom/config.el", ".doom.d/config.el", ".spacemacs", ".spacemacs.d/init.el"}},
        {LeaderKeySource::tmux, {".tmux.conf", ".config/tmux/tmux.conf"}},
        {LeaderKeySource::cmux, {".config/cmux/cmux.json", ".config/cmux/settings.json"}},
        {LeaderKeySource::zellij, {".config/zellij/config.kdl"}},
    };
    ASSERT_EQ(scan.results.size(), 7);
    for (qsizetype i = 0; i < scan.results.size(); ++i) {
        const LeaderKeyDetection &found = scan.results.at(i);
        EXPECT_EQ(found.source, expected[i].source) << i;
        EXPECT_EQ(found.checkedPaths, paths(expected[i].checked)) << i;
        EXPECT_EQ(found.foundPath, std::nullopt) << i;
        EXPECT_EQ(found.key, std::nullopt) << i;
    }
    EXPECT_TRUE(scan.leaderKeys().isEmpty());
    EXPECT_EQ(scan.summary(), "0 detected · 7 locations checked in priority order");
}

TEST_F(LeaderKeyDetectorTest, ConfigurationFoldersFromTheEnvironment)
{
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("xdg/")));
    environment.insert(QStringLiteral("DOOMDIR"), path(QStringLiteral("doom")));
    environment.insert(QStringLiteral("SPACEMACSDIR"), QStringLiteral("~/spacemacs"));
    environment.insert(QStringLiteral("ZELLIJ_CONFIG_DIR"), path(QStringLiteral("zellij")));
    write(QStringLiteral("xdg/nvim/init.vim"), "let mapleader = ','");
    write(QStringLiteral(".config/nvim/init.lua"), "vim.g.mapleader = ' '");
    write(QStringLiteral("xdg/tmux/tmux.conf"), "set -g prefix C-a");
    const LeaderKeyScan scan = scanned();

    const LeaderKeyDetection neovim = detection(scan, LeaderKeySource::neovim);
    EXPECT_EQ(neovim.foundPath, path(QStringLiteral("xdg/nvim/init.vim")));
    EXPECT_EQ(neovim.key, QStringLiteral(","));
    EXPECT_EQ(detection(scan, LeaderKeySource::tmux).checkedPaths,
              paths({".tmux.conf", "xdg/tmux/tmux.conf", ".config/tmux/tmux.conf"}));
    EXPECT_EQ(detection(scan, LeaderKeySource::tmux).key, QStringLiteral("Ctrl + A"));
    EXPECT_EQ(
        detection(scan, LeaderKeySource::emacs).checkedPaths,
        paths({".emacs", ".emacs.el", ".emacs.d/init.el", "xdg/emacs/init.el", "doom/config.el",
               "xdg/doom/config.el", ".doom.d/config.el", ".spacemacs", ".spacemacs.d/init.el"}));
    EXPECT_EQ(detection(scan, LeaderKeySource::cmux).checkedPaths,
              paths({".config/cmux/cmux.json", ".config/cmux/settings.json"}));
    EXPECT_EQ(detection(scan, LeaderKeySource::zellij).checkedPaths,
              paths({"zellij/config.kdl", ".config/zellij/config.kdl", "xdg/zellij/config.kdl"}));
    EXPECT_EQ(scan.summary(), "2 detected · 7 locations checked in priority order");
}

TEST_F(LeaderKeyDetectorTest, RelativeFoldersInTheEnvironmentAreIgnored)
{
    for (const char *name : {"XDG_CONFIG_HOME", "DOOMDIR", "SPACEMACSDIR", "ZELLIJ_CONFIG_DIR"})
        environment.insert(QString::fromUtf8(name), QStringLiteral("relative/folder"));
    const LeaderKeyScan scan = scanned();
    EXPECT_EQ(detection(scan, LeaderKeySource::neovim).checkedPaths,
              paths({".config/nvim/init.lua", ".config/nvim/init.vim"}));
    EXPECT_EQ(detection(scan, LeaderKeySource::emacs).checkedPaths.size(), 8);
    EXPECT_EQ(detection(scan, LeaderKeySource::zellij).checkedPaths,
              paths({".config/zellij/config.kdl"}));
}

TEST_F(LeaderKeyDetectorTest, WhichFileDecides)
{
    // vi is passed over once vim has a file, read or not.
    write(QStringLiteral(".exrc"), "let mapleader = ','");
    write(QStringLiteral(".vim/vimrc"), "set nocompatible");
    // The first neovim file read decides, even without a leader.
    write(QStringLiteral(".config/nvim/init.lua"), "vim.opt.number = true");
    write(QStringLiteral(".config/nvim/init.vim"), "let mapleader = ' '");
    // Emacs goes on to the first file with a leader; a folder and a file
    // that is not UTF-8 are not read.
    QDir().mkpath(path(QStringLiteral(".emacs")));
    write(QStringLiteral(".emacs.el"), "(setq doom-leader-key \"\xe9\")");
    write(QStringLiteral(".emacs.d/init.el"), "(setq inhibit-startup-screen t)");
    write(QStringLiteral(".doom.d/config.el"), "(setq doom-leader-key \"SPC\")");
    write(QStringLiteral(".spacemacs"), "(setq-default dotspacemacs-leader-key \"M-m\")");
    // A linked file is read where the link points.
    write(QStringLiteral("dotfiles/tmux.conf"), "set -g prefix C-a");
    link(QStringLiteral(".tmux.conf"), path(QStringLiteral("dotfiles/tmux.conf")));
    write(QStringLiteral(".config/zellij/config.kdl"),
          R"(keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })");
    write(QStringLiteral(".config/cmux/settings.json"),
          R"({shortcuts: {bindings: {split: ['ctrl+b', '%'],},},})");
    const LeaderKeyScan scan = scanned();

    const auto found = [&](LeaderKeySource source) {
        const LeaderKeyDetection d = detection(scan, source);
        return LeaderKeyFinding{d.foundPath, d.key};
    };
    const auto at = [&](const char *relative, const char *key) {
        return LeaderKeyFinding{path(QString::fromUtf8(relative)),
                                key ? std::optional(QString::fromUtf8(key)) : std::nullopt};
    };
    EXPECT_EQ(found(LeaderKeySource::vi), LeaderKeyFinding{});
    EXPECT_EQ(detection(scan, LeaderKeySource::vi).checkedPaths, paths({".exrc"}));
    EXPECT_EQ(found(LeaderKeySource::vim), at(".vim/vimrc", nullptr));
    EXPECT_EQ(found(LeaderKeySource::neovim), at(".config/nvim/init.lua", nullptr));
    EXPECT_EQ(found(LeaderKeySource::emacs), at(".doom.d/config.el", "Space"));
    EXPECT_EQ(found(LeaderKeySource::tmux), at(".tmux.conf", "Ctrl + A"));
    EXPECT_EQ(found(LeaderKeySource::zellij), at(".config/zellij/config.kdl", "Ctrl + B"));
    EXPECT_EQ(found(LeaderKeySource::cmux), at(".config/cmux/settings.json", "Ctrl + B"));
    EXPECT_EQ(scan.summary(), "4 detected · 7 locations checked in priority order");

    // Without a vim file, vi's own file is read.
    QFile::remove(path(QStringLiteral(".vim/vimrc")));
    EXPECT_EQ(LeaderKeyDetector::detect(LeaderKeySource::vi, paths({".exrc"}), home(), environment),
              at(".exrc", ","));
}

// A FIFO, a device behind a link and a file over the size limit are listed
// as checked and skipped, without waiting and without reading them.
TEST_F(LeaderKeyDetectorTest, OnlySmallRegularFilesAreRead)
{
    makeFifo(QStringLiteral(".vimrc"));
    write(QStringLiteral(".vim/vimrc"), "let mapleader = ','");
    link(QStringLiteral(".config/nvim/init.lua"), QStringLiteral("/dev/zero"));
    write(QStringLiteral(".config/nvim/init.vim"), "let mapleader = ' '");
    QByteArray large = "set -g prefix C-a\n";
    large.append(10 * 1024 * 1024 - large.size(), '#');
    write(QStringLiteral(".tmux.conf"), large);
    write(QStringLiteral(".config/tmux/tmux.conf"), "set -g prefix2 C-s");
    QByteArray atLimit = "(setq doom-leader-key \"SPC\")\n";
    atLimit.append(1024 * 1024 - atLimit.size(), ';');
    write(QStringLiteral(".emacs"), atLimit);
    const LeaderKeyScan scan = scanned();

    EXPECT_EQ(detection(scan, LeaderKeySource::vim).foundPath, path(QStringLiteral(".vim/vimrc")));
    EXPECT_EQ(detection(scan, LeaderKeySource::vim).key, QStringLiteral(","));
    EXPECT_EQ(detection(scan, LeaderKeySource::neovim).foundPath,
              path(QStringLiteral(".config/nvim/init.vim")));
    EXPECT_EQ(detection(scan, LeaderKeySource::tmux).foundPath,
              path(QStringLiteral(".config/tmux/tmux.conf")));
    EXPECT_EQ(detection(scan, LeaderKeySource::tmux).key, QStringLiteral("Ctrl + B or Ctrl + S"));
    EXPECT_EQ(detection(scan, LeaderKeySource::emacs).key, QStringLiteral("Space"));
}

TEST_F(LeaderKeyDetectorTest, OnlyKeysTheRouterCanMatchAreOfferedForUse)
{
    const struct
    {
        const char *key;
        bool offered;
    } cases[] = {
        {"Ctrl + Space", true},    {"Space", true},    {",", true},           {"Ctrl + B", true},
        {"Alt + Shift + X", true}, {"Return", true},   {"Esc", false},        {"F5", false},
        {"Ctrl + C Space", false}, {"Page Up", false}, {"Super + F5", false},
    };
    for (const auto &c : cases) {
        LeaderKeyDetection found{
            LeaderKeySource::emacs, {}, QStringLiteral("/f"), QString::fromUtf8(c.key)};
        EXPECT_EQ(found.offersKeyForUse(), c.offered) << c.key;
    }
    // A leader of two presses, and a choice of two prefixes, are only shown.
    for (const QString &several : {QStringLiteral("\\ \\"), QStringLiteral("Ctrl + B or Ctrl + S")})
        EXPECT_FALSE((LeaderKeyDetection{LeaderKeySource::tmux, {}, QStringLiteral("/f"), several}
                          .offersKeyForUse()))
            << several.toStdString();
    EXPECT_FALSE(LeaderKeyDetection{}.offersKeyForUse());
}

TEST(LeaderKeySource, RawValues)
{
    EXPECT_EQ(allLeaderKeySources().size(), 7);
    for (LeaderKeySource source : allLeaderKeySources())
        EXPECT_EQ(fromText<LeaderKeySource>(toText(source)), source);
    EXPECT_EQ(toText(LeaderKeySource::zellij), "zellij");
    EXPECT_EQ(fromText<LeaderKeySource>(u"Vim"), std::nullopt);
}
